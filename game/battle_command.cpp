#include "game/battle_command.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/anim/animation_system.h"
#include "engine/app/app.h"
#include "engine/modules/modules.h"
#include "engine/content/content.h"
#include "engine/content/json.h"
#include "engine/content/scenes.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs.h"
#include "engine/render/particle_system.h"
#include "game/campaign/AutoBattle.h"
#include "game/campaign/army_position.h"
#include "game/data/LevelData.h"
#include "game/data/LevelDataCheck.h"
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
    "  --runs R         battles to run, with seeds S, S+1, ... (default 1, at most 10000)\n"
    "  --spread on|off  overrides the level data's spread attack switch\n"
    "  --jitter M       moves every unit of both armies by a random offset of up to M metres\n"
    "                   (0 to 20) before the start, a new layout for every seed (default 0)\n"
    "  --content DIR    read content from DIR (default: the game's own content)\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n";

struct Options {
    int level = 0;
    std::string armyFile;
    uint64_t seed = 1;
    int runs = 1;
    std::optional<bool> spread;
    float jitter = 0;
    std::string contentDir;
};

template <class T>
bool number(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

enum class Parsed { Run, Answered, Error };

// Reads the arguments after "battle". Help and version are answered (into `text`) only once
// every argument has been read, so a bad one anywhere is an error even beside them.
Parsed parse(const std::vector<std::string>& args, Options& o, std::string& text) {
    auto bad = [&](const std::string& why) {
        text = engine::oneLine(why);  // an argument may hold a line break
        return Parsed::Error;
    };
    bool haveLevel = false;
    std::string answer;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            if (answer.empty()) answer = kUsage;
            continue;
        }
        if (a == "--version") {
            if (answer.empty()) answer = fmt::format("vexhold {}\n", engine::appInfo().version);
            continue;
        }
        // Every other option takes a value; an option in its place means the value is missing.
        const bool hasValue = i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0;
        const std::string v = hasValue ? args[i + 1] : "";
        if (a == "--level") {
            if (!hasValue || !number(v, o.level) || o.level < 1) return bad(fmt::format("--level needs a level number from 1, not \"{}\"", v));
            haveLevel = true;
        } else if (a == "--army") {
            if (!hasValue || v.empty()) return bad("--army needs a file");
            o.armyFile = v;
        } else if (a == "--seed") {
            if (!hasValue || !number(v, o.seed)) return bad(fmt::format("--seed needs a whole number, not \"{}\"", v));
        } else if (a == "--runs") {
            if (!hasValue || !number(v, o.runs) || o.runs < 1 || o.runs > 10000) return bad(fmt::format("--runs needs a number from 1 to 10000, not \"{}\"", v));
        } else if (a == "--spread") {
            if (v != "on" && v != "off") return bad(fmt::format("--spread takes on or off, not \"{}\"", v));
            o.spread = v == "on";
        } else if (a == "--jitter") {
            if (!hasValue || !number(v, o.jitter) || !(o.jitter >= 0 && o.jitter <= 20))
                return bad(fmt::format("--jitter needs metres from 0 to 20, not \"{}\"", v));
        } else if (a == "--content") {
            if (!hasValue || v.empty()) return bad("--content needs a folder");
            o.contentDir = v;
        } else {
            return bad(fmt::format("unknown argument \"{}\"", a));
        }
        ++i;
    }
    if (!answer.empty()) {
        text = answer;
        return Parsed::Answered;
    }
    if (!haveLevel) return bad("--level is required");
    return Parsed::Run;
}

// A unit name is a template name of the Knights folder, never a path.
bool isUnitName(const std::string& n) {
    if (n.empty() || n.size() > 64 || n.front() == '.' || n.front() == ' ') return false;
    for (unsigned char c : n)
        if (c < 0x20 || c == '/' || c == '\\' || c == ':') return false;
    return true;
}

bool readArmy(const std::string& path, std::vector<ArmyEntry>& army, std::vector<int>& lines, std::string& error) {
    // The path as the messages show it: a line break in it stays on their one line.
    const std::string file = engine::oneLine(path);
    engine::JsonError err;
    auto doc = engine::readJsonFile(path, file, err, engine::files::kArmyLimit);
    if (!doc) return error = err.text(), false;
    const engine::Json& j = doc->root;
    if (!j.is_object() || !j.contains("units") || !j["units"].is_array())
        return error = fmt::format("{}:1: expected {{\"units\": [...]}}", file), false;
    if (j["units"].empty()) return error = fmt::format("{}:{}: field 'units': the army has no units", file, doc->lineOf("/units")), false;
    for (size_t i = 0; i < j["units"].size(); ++i) {
        const engine::Json& u = j["units"][i];
        const int line = doc->lineOf("/units/" + std::to_string(i));
        const std::string where = fmt::format("{}:{}: field 'units/{}'", file, line, i);
        if (!u.is_object() || !u.contains("unit") || !u["unit"].is_string())
            return error = where + ": expected {\"unit\": name, \"position\": [x, z]}", false;
        const std::string name = u["unit"].get<std::string>();
        if (!isUnitName(name))
            return error = fmt::format("{}: \"{}\" is not a unit name (a template name of the Knights folder)", where,
                                       engine::oneLine(name)),
                   false;
        const engine::Json& p = u.value("position", engine::Json());
        float x = 0, z = 0;
        switch (readArmyPosition(p, x, z)) {
            case ArmyPosition::NotAPosition: return error = where + ": expected a position [x, z]", false;
            case ArmyPosition::OffTheField:
                return error = fmt::format("{}: the position {} is not on the field", where, p.dump()), false;
            case ArmyPosition::Ok: break;
        }
        army.push_back({name, {x, 0, z}});
        lines.push_back(line);
    }
    return true;
}

// What the loaded battle scene can take of the army file: known units, ground under each
// and no more units than the walkable mesh's crowd holds beside the Enemy army.
std::string checkArmyAgainstScene(const engine::World& world, const std::vector<ArmyEntry>& army,
                                  const std::vector<int>& lines, const std::string& path, int enemyUnits) {
    const std::string file = engine::oneLine(path);
    const auto* nav = engine::nav::NavigationSystem::of(world);
    const int crowd = nav ? std::min(nav->settings().maxAgents, engine::nav::kCrowdCapacityLimit) : 0;
    const int room = std::max(0, crowd - enemyUnits);
    const auto* physics = engine::physics::PhysicsSystem::of(world);
    if (static_cast<int>(army.size()) > room)
        return fmt::format("{}: the army has {} units; the field's crowd holds {} agents, {} of them the Enemy army's, so at most {} Knights",
                           file, army.size(), crowd, enemyUnits, room);
    for (size_t i = 0; i < army.size(); ++i) {
        const ArmyEntry& e = army[i];
        const std::string where = fmt::format("{}:{}: field 'units/{}'", file, lines[i], i);
        const std::string path = "Knights/" + e.unit;
        if (!engine::content().exists(path) || !engine::content().load<const engine::Template>(path))
            return fmt::format("{}: there is no unit \"{}\" in the Knights folder", where, engine::oneLine(e.unit));
        engine::physics::RaycastHit hit;
        if (!physics || !physics->raycast({e.position.x, 100, e.position.z}, engine::vec::down, hit))
            return fmt::format("{}: no ground under the position [{}, {}]", where, e.position.x, e.position.z);
    }
    return {};
}

std::string resultLine(const BattleResult& r, uint64_t seed) {
    engine::Json j;
    j["winner"] = r.winner;
    j["end"] = r.end;
    j["survivors"] = {{"Knight", r.knightsLeft}, {"Enemy", r.enemiesLeft}};
    j["battleSeconds"] = std::round(r.battleSeconds * 100) / 100;
    j["units"] = {{"Knight", r.knightUnits}, {"Enemy", r.enemyUnits}};
    j["frames"] = r.frames;
    j["seed"] = seed;
    return j.dump();
}

// Hands the command's wishes to the battle scene's AutoBattle before it starts.
class BattleCommandLink : public engine::Component {
public:
    std::function<void(AutoBattle&)> configure;
    std::function<bool(engine::World&)> acceptsScene;  // false: refused (said in an error line), quits
    void start() override {
        if (acceptsScene && !acceptsScene(world())) {
            world().requestQuit();
            return;
        }
        if (AutoBattle* b = world().findObjectOfType<AutoBattle>()) {
            configure(*b);
        } else {
            engine::log::error("Battle: the scene has no AutoBattle to run");
            world().requestQuit();
        }
    }
};

}  // namespace

int runBattleCommand(const std::vector<std::string>& args, const char* argv0) {
    Options o;
    std::string error;
    std::string said;
    switch (parse(args, o, said)) {
        case Parsed::Answered: std::fputs(said.c_str(), stdout); return 0;
        case Parsed::Error: std::fprintf(stderr, "vexhold battle: %s; try vexhold battle --help\n", said.c_str()); return 2;
        case Parsed::Run: break;
    }
    std::vector<ArmyEntry> army;
    std::vector<int> armyLines;
    if (!o.armyFile.empty() && !readArmy(o.armyFile, army, armyLines, error)) {
        std::fprintf(stderr, "vexhold battle: %s\n", error.c_str());
        return 2;
    }
    // Battles never touch the player's progress: they keep their store in a scratch folder
    // of their own (named by the system, so no planted name is followed), gone at the end.
    const engine::files::ScratchDir scratch("vexhold-battle");
    if (!scratch.ok()) {
        std::fprintf(stderr, "vexhold battle: %s\n", scratch.error().c_str());
        return 2;
    }
    int knightWins = 0, enemyWins = 0, exitCode = 0;
    for (int run = 0; run < o.runs; ++run) {
        engine::AppOptions ao;
        ao.headless = true;
        ao.mute = true;
        ao.seed = o.seed + static_cast<uint64_t>(run);
        ao.dataDir = scratch.path();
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
            if (!data) {
                // A broken file has said why in its own line.
                const bool said = engine::content().isBroken("Level data");
                engine::log::write(said ? engine::log::Level::Detail : engine::log::Level::Error,
                                   "Battle: the level data (\"Level data\") failed to load; no battle is set up");
                levelKnown = false;
                app.world().requestQuit();
                return;
            }
            bool brokenTemplate = false;
            if (const std::string why = checkLevelDataAgainstFolders(*data, &brokenTemplate); !why.empty()) {
                engine::log::write(brokenTemplate ? engine::log::Level::Detail : engine::log::Level::Error,
                                   "Battle: " + why + "; no battle is set up");
                levelKnown = false;
                app.world().requestQuit();
                return;
            }
            const int levels = static_cast<int>(data->levels.size());
            if (o.level > levels) {
                engine::log::error(fmt::format("Battle: there is no level {}; the level table has {}", o.level, levels));
                levelKnown = false;
                app.world().requestQuit();
                return;
            }
            engine::prefs().setInt("level", o.level - 1);
            // Nothing shows or reads the units' limbs here: their blows and shots still come
            // from the animators' events.
            engine::anim::setPoseWriting(app.world(), false);
            // Nor are the effects drawn: they keep their play state without particles.
            engine::ParticleSystem::setSimulated(app.world(), false);
            // Made before the scene, so it starts before the scene's objects do.
            engine::Object& link = app.world().createObject("Battle command");
            link.keepAcrossScenes();
            auto& l = link.addComponent<BattleCommandLink>();
            if (!army.empty()) {
                int enemies = 0;
                for (const auto& u : data->levels[static_cast<size_t>(o.level - 1)].units) enemies += u ? 1 : 0;
                l.acceptsScene = [&, enemies](engine::World& w) {
                    const std::string why = checkArmyAgainstScene(w, army, armyLines, o.armyFile, enemies);
                    if (why.empty()) return true;
                    engine::log::error("Battle: " + why);
                    levelKnown = false;
                    return false;
                };
            }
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
                b.refused = [&](const std::string&) { levelKnown = false; };
            };
        };
        int rc;
        {
            // Every battle starts from the engine's first state, as in a process of its own:
            // its world comes with its own layer matrix, untouched by the last battle's units.
            engine::App app(ao);
            rc = app.run(engine::enginePlatform(), hooks);
        }
        engine::log::setConsoleLevel(engine::log::Level::Info);
        if (!levelKnown) {
            exitCode = 2;
            break;
        }
        if (rc == 2) {  // refused before the battle, with its own line
            exitCode = 2;
            break;
        }
        // A result measured with part of the content refused would not be the level's.
        if (const auto& broken = engine::content().brokenAssets(); !broken.empty()) {
            engine::log::detail(fmt::format("Battle: \"{}\" was refused, so no result is given", engine::oneLine(*broken.begin())));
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
