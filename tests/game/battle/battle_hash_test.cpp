// Determinism of a whole battle, second by second: the same level and seed played twice
// in one process give the same battle. At every second of game time the test takes a hash
// of every unit's pose (position and rotation, to the bit) and lives, in scene order, so
// that a difference shows at the second it appears rather than only in the final result.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fmt/format.h>
#include <string>
#include <vector>

#include "engine/anim/animation_system.h"
#include "engine/app/app.h"
#include "engine/modules/modules.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs.h"
#include "game/battle/Unit.h"
#include "game/campaign/AutoBattle.h"
#include "game/register_types.h"
#include "tests/support/temp_dir.h"

using engine::Object;

namespace {

struct Sample {
    int second = 0;
    int units = 0;
    uint64_t hash = 0;
    bool operator==(const Sample&) const = default;
};

// FNV-1a over the bits of the values.
uint64_t mix(uint64_t h, float v) {
    const uint32_t bits = std::bit_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) {
        h ^= (bits >> (8 * i)) & 0xffu;
        h *= 1099511628211ull;
    }
    return h;
}

Sample sampleUnits(engine::World& w, int second) {
    Sample s;
    s.second = second;
    s.hash = 14695981039346656037ull;
    w.forEachObject([&](Object& o) {
        const Vexhold::Unit* u = o.getComponent<Vexhold::Unit>();
        if (!u) return;
        ++s.units;
        const engine::Vec3 p = o.position();
        const engine::Quat r = o.rotation();
        for (float v : {p.x, p.y, p.z, r.w, r.x, r.y, r.z, u->lives}) s.hash = mix(s.hash, v);
    });
    return s;
}

// Kept across the scene load: sets the scene's battle going as `vexhold battle` does and
// samples the units at each whole second of game time.
class BattleSampler : public engine::Component {
public:
    std::vector<Sample>* samples = nullptr;
    Vexhold::BattleResult* result = nullptr;
    void start() override {
        Vexhold::AutoBattle* b = engine::world().findObjectOfType<Vexhold::AutoBattle>();
        ASSERT_NE(b, nullptr) << "the Battle scene has no AutoBattle";
        b->startDelay = 0;
        b->quitWhenDone = true;
        b->finished = [this](const Vexhold::BattleResult& r) { *result = r; };
    }
    void update() override {
        engine::World& w = engine::world();
        while (w.clock().time >= next_) samples->push_back(sampleUnits(w, next_++));
    }

private:
    int next_ = 0;
};

struct PlayedBattle {
    std::vector<Sample> samples;
    Vexhold::BattleResult result;
};

PlayedBattle playBattle(int level, uint64_t seed) {
    PlayedBattle out;
    testing_support::TempDir data;
    engine::AppOptions ao;
    ao.headless = true;
    ao.mute = true;
    ao.seed = seed;
    ao.dataDir = data.str();
    ao.scene = "Battle";
    ao.contentDir = VEXHOLD_TEST_CONTENT_DIR;
    ao.seconds = 300;  // a battle that never ends stops here and fails below
    engine::GameHooks hooks;
    hooks.registerTypes = Vexhold::registerAllTypes;
    hooks.started = [&](engine::App& app) {
        engine::prefs().setInt("level", level - 1);
        engine::anim::setPoseWriting(app.world(), false);  // as the battle command: nobody looks at the limbs
        Object& o = app.world().createObject("Battle sampler");
        o.keepAcrossScenes();
        auto& s = o.addComponent<BattleSampler>();
        s.samples = &out.samples;
        s.result = &out.result;
    };
    // Each battle's world starts from the engine's first state, as in a process of its own.
    {
        engine::App app(ao);
        EXPECT_EQ(app.run(engine::enginePlatform(), hooks), 0);
    }
    return out;
}

std::string firstDifference(const std::vector<Sample>& a, const std::vector<Sample>& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (!(a[i] == b[i]))
            return fmt::format("the battles part at second {}: {} units, hash {:016x} in the first; {} units, hash {:016x} "
                               "in the second",
                               a[i].second, a[i].units, a[i].hash, b[i].units, b[i].hash);
    if (a.size() != b.size()) return fmt::format("the first battle lasts {} s, the second {} s", a.size(), b.size());
    return {};
}

TEST(BattleHash, TheSameBattleTwiceInOneProcessIsTheSameEverySecond) {
    engine::log::setConsole(false);
    // Level 10: some thirty units a side, melee and ranged, with spread attacks.
    const PlayedBattle first = playBattle(10, 1);
    const PlayedBattle second = playBattle(10, 1);
    engine::log::setConsole(true);

    ASSERT_EQ(first.result.end, "side gone") << "the battle did not finish";
    EXPECT_GE(first.result.knightUnits, 24);
    EXPECT_GE(first.result.enemyUnits, 24);
    ASSERT_GE(first.samples.size(), 20u);
    // The units moved and fought: the hash is not one value throughout.
    EXPECT_NE(first.samples[first.samples.size() / 2].hash, first.samples.back().hash);
    EXPECT_EQ(firstDifference(first.samples, second.samples), "");
    EXPECT_EQ(first.result.battleSeconds, second.result.battleSeconds);
    EXPECT_EQ(first.result.frames, second.result.frames);
}

}  // namespace
