/*
 * Three types that cover different shapes of data: Stats is a plain struct, held once inside the
 * component Soldier and as a list inside the asset Roster. Each reflect function gives the names
 * under which members are registered, and registerTestTypes puts all three types into the shared
 * registry. fixtureContent gives the folder of test content.
 */
#pragma once
// Small registered types the content tests load and copy.
#include <string>
#include <vector>

#include "engine/content/content.h"
#include "engine/core/world.h"

namespace testing_support {

struct Stats {
    int cost = 0;
    std::string code;
    static void reflect(engine::TypeBuilder<Stats>& t) { t.field("cost", &Stats::cost).field("code", &Stats::code); }
};

struct Soldier : engine::Component {
    float lives = 10;
    std::string attackTag;
    engine::Handle<engine::Object> health;
    engine::Handle<engine::Object> friendOutside;
    std::vector<engine::Handle<engine::Object>> parts;
    std::shared_ptr<const engine::Template> ragdoll;
    Stats stats;
    // Neither hits nor lastMessage is registered in reflect. They record calls: hit() then
    // hitFor(3) on a new Soldier leaves hits at 4.
    int hits = 0;
    std::string lastMessage;
    void hit() { ++hits; }
    void hitFor(int n) { hits += n; }
    void say(const std::string& s) { lastMessage = s; }
    static void reflect(engine::TypeBuilder<Soldier>& t) {
        t.field("lives", &Soldier::lives)
            .field("attackTag", &Soldier::attackTag)
            .field("health", &Soldier::health)
            .field("friendOutside", &Soldier::friendOutside)
            .field("parts", &Soldier::parts)
            .field("ragdoll", &Soldier::ragdoll)
            .field("stats", &Soldier::stats)
            .method("hit", &Soldier::hit)
            .method("hitFor", &Soldier::hitFor)
            .method("say", &Soldier::say);
    }
};

struct Roster : engine::Asset {
    std::vector<Stats> entries;
    float spawnDelay = 0.5f;
    static void reflect(engine::TypeBuilder<Roster>& t) {
        t.field("entries", &Roster::entries).field("spawnDelay", &Roster::spawnDelay);
    }
};

inline void registerTestTypes() {
    engine::registry().add<Stats>("Stats");
    engine::registry().add<Soldier>("Soldier");
    engine::registry().add<Roster>("Roster");
}

// The macro must expand to a string when this header is compiled.
inline std::string fixtureContent() { return std::string(VEXHOLD_TEST_FIXTURES_DIR) + "/content"; }

}  // namespace testing_support
