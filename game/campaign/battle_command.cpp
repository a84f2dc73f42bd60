#include "game/campaign/battle_command.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/anim/animation_system.h"
#include "engine/app/app.h"
#include "engine/content/content.h"
#include "engine/content/json.h"
#include "engine/content/scenes.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/physics/layers.h"
#include "game/campaign/AutoBattle.h"
#include "game/data/LevelData.h"
#include "game/register_types.h"

namespace fs = std::filesystem;

namespace Vexhold {

namespace {

const char* kUsage =
    "usage: vexhold battle --level N [--army FILE] [--seed S] [--runs R] [--spread on|off] [--jitter M] [--content DIR]\n"
    "  --level N        the campaign level, 1 for the first\n"
    "  --army FILE      the Knight army: {\"units\": [{\"unit\": \"Swordsman\", \"position\": [x, z]}, ...]}\n"
    "                   (default: the level's roster bought with its coin budget)\n"
    "  --seed S         the first random seed (default 1)\n"
    "  --runs R         battles to run, with seeds S, S+1, ... (default 1)\n"
    "  --spread on|off  overrides the level data's spread attack switch\n"
    "  --jitter M       moves every unit of both armies by a random offset of up to M metres\n"
    "                   before the start, a new layout for every seed (default 0)\n";

// level is counted from 1 as typed; runBattleCommand subtracts 1 wherever it stores or indexes it.
// An empty spread, armyFile or contentDir means the argument was not given.
struct Options {
    int level = 0;
    std::string armyFile;
    uint64_t seed = 1;
    int runs = 1;
    std::optional<bool> spread;
    float jitter = 0;
    std::string contentDir;
};

// The whole string has to be the number: "12x" converts to 12 but stops at the x, so it is
// refused. Leading blanks and a plus sign fail too, and for the unsigned seed so does a minus
// sign.
template <class T>
bool number(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Walks the arguments as name and value pairs; a repeated name keeps its last value. The error
// returns use the comma operator: the message is assigned, then false is returned. Options read
// before an error stay in o, so the caller must not use it after a failure.
bool parse(const std::vector<std::string>& args, Options& o, std::string& error) {
    bool haveLevel = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        const std::string v = hasValue ? args[i + 1] : "";
        if (a == "--level") {
            if (!hasValue || !number(v, o.level) || o.level < 1) return error = fmt::format("--level needs a level number from 1, not \"{}\"", v), false;
            haveLevel = true;
        } else if (a == "--army") {
            if (!hasValue || v.empty()) return error = "--army needs a file", false;
            o.armyFile = v;
        } else if (a == "--seed") {
            if (!hasValue || !number(v, o.seed)) return error = fmt::format("--seed needs a whole number, not \"{}\"", v), false;
        } else if (a == "--runs") {
            if (!hasValue || !number(v, o.runs) || o.runs < 1 || o.runs > 10000) return error = fmt::format("--runs needs a number from 1 to 10000, not \"{}\"", v), false;
        } else if (a == "--spread") {
            // No hasValue test is needed: a missing value reads as an empty string, which is
            // neither word.
            if (v != "on" && v != "off") return error = fmt::format("--spread takes on or off, not \"{}\"", v), false;
            o.spread = v == "on";
        } else if (a == "--jitter") {
            // The range is written as a negated "inside" test because from_chars accepts "nan":
            // both comparisons are then false, and the negation refuses it.
            if (!hasValue || !number(v, o.jitter) || !(o.jitter >= 0 && o.jitter <= 20))
                return error = fmt::format("--jitter needs metres from 0 to 20, not \"{}\"", v), false;
        } else if (a == "--content") {
            if (!hasValue) return error = "--content needs a folder", false;
            o.contentDir = v;
        } else {
            return error = fmt::format("unknown argument \"{}\"", a), false;
        }
        // Steps over the value, so the loop's own increment lands on the next name.
        ++i;
    }
    if (!haveLevel) return error = "--level is required", false;
    return true;
}

bool readArmy(const std::string& file, std::vector<ArmyEntry>& army, std::string& error) {
    engine::JsonError err;
    auto doc = engine::readJsonFile(file, file, err);
    if (!doc) return error = err.text(), false;
    const engine::Json& j = doc->root;
    if (!j.is_object() || !j.contains("units") || !j["units"].is_array())
        return error = fmt::format("{}:1: expected {{\"units\": [...]}}", file), false;
    for (size_t i = 0; i < j["units"].size(); ++i) {
        const engine::Json& u = j["units"][i];
        const std::string where = fmt::format("{}:{}: field 'units/{}'", file, doc->lineOf("/units/" + std::to_string(i)), i);
        if (!u.is_object() || !u.contains("unit") || !u["unit"].is_string())
            return error = where + ": expected {\"unit\": name, \"position\": [x, z]}", false;
        const engine::Json& p = u.value("position", engine::Json());
        if (!p.is_array() || (p.size() != 2 && p.size() != 3) || !p[0].is_number() || !p.back().is_number())
            return error = where + ": expected a position [x, z]", false;
        army.push_back({u["unit"].get<std::string>(), {p[0].get<float>(), 0, p.back().get<float>()}});
    }
    return true;
}

std::string resultLine(const BattleResult& r, uint64_t seed) {
    engine::Json j;
    j["winner"] = r.winner;
    j["end"] = r.end;
    j["survivors"] = {{"Knight", r.knightsLeft}, {"Enemy", r.enemiesLeft}};
    // Rounds to hundredths: 12.3456 becomes 1234.56, then 1235, then 12.35.
    j["battleSeconds"] = std::round(r.battleSeconds * 100) / 100;
    j["units"] = {{"Knight", r.knightUnits}, {"Enemy", r.enemyUnits}};
    j["frames"] = r.frames;
    // This is the seed of the single run, not the first of the series, so one battle can be
    // repeated by passing it to --seed.
    j["seed"] = seed;
    return j.dump();
}

// Hands the command's wishes to the battle scene's AutoBattle before it starts.
class BattleCommandLink : public engine::Component {
public:
    std::function<void(AutoBattle&)> configure;
    void start() override {
        if (AutoBattle* b = engine::world().findObjectOfType<AutoBattle>()) {
            configure(*b);
        } else {
            engine::log::error("Battle: the scene has no AutoBattle to run");
            engine::world().requestQuit();
        }
    }
};

}  // namespace

int runBattleCommand(const std::vector<std::string>& args, const char* argv0) {
    Options o;
    std::string error;
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!parse(args, o, error)) {
        std::fprintf(stderr, "vexhold battle: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    std::vector<ArmyEntry> army;
    if (!o.armyFile.empty() && !readArmy(o.armyFile, army, error)) {
        std::fprintf(stderr, "vexhold battle: %s\n", error.c_str());
        return 2;
    }
    // Battles never touch the player's progress: they keep their store in a scratch folder.
    const fs::path scratch = fs::temp_directory_path() / fmt::format("vexhold-battle-{}", ::getpid());
    int knightWins = 0, enemyWins = 0, exitCode = 0;
    for (int run = 0; run < o.runs; ++run) {
        engine::AppOptions ao;
        ao.headless = true;
        ao.mute = true;
        ao.seed = o.seed + static_cast<uint64_t>(run);
        ao.dataDir = scratch.string();
        ao.scene = "Battle";
        ao.contentDir = o.contentDir.empty() ? engine::Content::defaultRoot(argv0) : o.contentDir;
        engine::log::setConsoleLevel(engine::log::Level::Warning);
        engine::GameHooks hooks;
        hooks.registerTypes = registerAllTypes;
        BattleResult result;
        bool done = false;
        bool levelKnown = true;
        hooks.started = [&](engine::App& app) {
            const auto data = LevelData::load();
            const int levels = data ? static_cast<int>(data->levels.size()) : 0;
            if (o.level > levels) {
                engine::log::error(fmt::format("Battle: there is no level {}; the level table has {}", o.level, levels));
                levelKnown = false;
                app.world().requestQuit();
                return;
            }
            engine::prefs().setInt("level", o.level - 1);
            // Nothing shows or reads the units' limbs here: their blows and shots still come
            // from the animators' events.
            engine::anim::setPoseWriting(false);
            // Made before the scene, so it starts before the scene's objects do.
            engine::Object& link = app.world().createObject("Battle command");
            link.keepAcrossScenes();
            auto& l = link.addComponent<BattleCommandLink>();
            l.configure = [&](AutoBattle& b) {
                b.army = army;
                b.spread = o.spread;
                b.jitter = o.jitter;
                b.startDelay = 0;
                b.quitWhenDone = true;
                b.finished = [&](const BattleResult& r) {
                    result = r;
                    done = true;
                };
            };
        };
        int rc;
        {
            // Every battle starts from the engine's first state, as in a process of its own:
            // the last battle's units switched layer pairs off.
            engine::physics::resetLayerCollisions();
            engine::App app(ao);
            rc = app.run(hooks);
        }
        engine::log::setConsoleLevel(engine::log::Level::Info);
        if (!levelKnown) {
            exitCode = 2;
            break;
        }
        if (rc != 0 || !done) {
            std::fprintf(stderr, "vexhold battle: level %d could not be played (see the log above)\n", o.level);
            exitCode = rc ? rc : 1;
            break;
        }
        if (result.winner == "Knight") ++knightWins;
        if (result.winner == "Enemy") ++enemyWins;
        std::printf("%s\n", resultLine(result, ao.seed).c_str());
        std::fflush(stdout);
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);
    if (exitCode == 0 && o.runs > 1) {
        engine::Json s;
        s["runs"] = o.runs;
        s["knightWins"] = knightWins;
        s["enemyWins"] = enemyWins;
        s["winRate"] = static_cast<double>(knightWins) / o.runs;
        std::printf("%s\n", s.dump().c_str());
    }
    return exitCode;
}

}  // namespace Vexhold
