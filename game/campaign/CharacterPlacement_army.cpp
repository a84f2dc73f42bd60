// Saved armies: the placed Knight army written in the format `vexhold battle --army`
// reads, and stood back on the placement screen through the same rules as a click.
#include <fmt/format.h>

#include <filesystem>

#include "engine/content/json.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs.h"
#include "game/campaign/CharacterPlacement.h"
#include "game/campaign/army_position.h"
#include "game/data/GLOBAL_VALUE.h"

namespace fs = std::filesystem;

namespace Vexhold {

using engine::Object;
using engine::Vec3;

// Gives each level its own file in an "armies" folder beside the preferences file, or in the
// default preferences folder when the store has no file. The stored level counts from 0 and the
// name from 1, so level 0 maps to "level 1.json".
std::string CharacterPlacement::armyFile() const {
    const std::string store = engine::prefs().file();
    const fs::path dir = store.empty() ? fs::path(engine::Prefs::defaultDir()) : fs::path(store).parent_path();
    return (dir / "armies" / fmt::format("level {}.json", GLOBAL_VALUE::CurrentLevel() + 1)).string();
}

bool CharacterPlacement::saveArmy(const std::string& file) {
    engine::Json units = engine::Json::array();
    for (const auto& h : placedUnits) {
        const Object* u = h.get();
        if (!u || u->destroyQueued()) continue;
        const std::string name = placement::templateNameOf(u->name());
        if (name.empty()) continue;
        const Vec3 p = u->position();
        // Two decimals are plenty for a field measured in 2-unit cells.
        units.push_back({{"unit", name}, {"position", {std::round(p.x * 100) / 100, std::round(p.z * 100) / 100}}});
    }
    // The player's own folder (0700); the file goes through a fresh private temporary file
    // renamed over it, so a failed save leaves the earlier file as it was and a link planted
    // beside it is never written through.
    std::string why;
    if (!engine::files::makePrivateDir(fs::path(file).parent_path().string(), why) ||
        !engine::files::writeAtomically(file, engine::Json{{"units", units}}.dump(1) + "\n", why)) {
        engine::log::error(fmt::format("Army: {} cannot be written: {}", file, why));
        return false;
    }
    engine::log::info(fmt::format("Army: {} units saved to {}", units.size(), file));
    return true;
}

int CharacterPlacement::loadArmy(const std::string& file) {
    engine::JsonError err;
    auto doc = engine::readJsonFile(file, file, err, engine::files::kArmyLimit);
    if (!doc) {
        engine::log::error(err.text());
        return -1;
    }
    const engine::Json& j = doc->root;
    if (!j.is_object() || !j.contains("units") || !j["units"].is_array()) {
        engine::log::error(fmt::format("{}:1: expected {{\"units\": [...]}}", file));
        return -1;
    }
    std::vector<std::string> names;
    for (const Troop& t : troops) names.push_back(t.deployableTroops ? t.deployableTroops->name() : std::string());
    const int keep = selected;
    int placed = 0;
    for (size_t i = 0; i < j["units"].size(); ++i) {
        const engine::Json& u = j["units"][i];
        const std::string where = fmt::format("{}:{}: field 'units/{}'", file, doc->lineOf("/units/" + std::to_string(i)), i);
        const engine::Json p = u.is_object() ? u.value("position", engine::Json()) : engine::Json();
        float x = 0, z = 0;
        const ArmyPosition at = readArmyPosition(p, x, z);
        if (!u.is_object() || !u.contains("unit") || !u["unit"].is_string() || at == ArmyPosition::NotAPosition) {
            engine::log::error(where + ": expected {\"unit\": name, \"position\": [x, z]}");
            continue;
        }
        if (at == ArmyPosition::OffTheField) {
            engine::log::error(fmt::format("{}: the position {} is not on the field", where, p.dump()));
            continue;
        }
        const std::string name = u["unit"].get<std::string>();
        const auto row = std::find(names.begin(), names.end(), name);
        if (name.empty() || row == names.end()) {
            engine::log::error(fmt::format("{}: \"{}\" is not on this level's roster", where, engine::oneLine(name)));
            continue;
        }
        engine::physics::RaycastHit hit;
        const Vec3 probe{x, gridCenter.y + 100, z};
        if (!engine::physics::raycast(probe, engine::vec::down, hit)) {
            engine::log::error(fmt::format("{}: no ground under {}", where, engine::toString(probe)));
            continue;
        }
        selected = static_cast<int>(row - names.begin());
        const size_t before = placedUnits.size();
        placeUnit(hit.point, true);
        if (placedUnits.size() > before)
            ++placed;
        else
            engine::log::warning(fmt::format("{}: \"{}\" cannot stand at {} (coins, other units or the grid)", where, name,
                                             engine::toString(hit.point)));
    }
    selected = keep;
    return placed;
}

void CharacterPlacement::btnSaveArmy() {
    const std::string file = armyFile();
    const bool ok = saveArmy(file);
    if (auto* t = armyMessage.get()) t->text = ok ? fmt::format("Army saved: {}", file) : "The army could not be saved";
}

// A missing file is tested first to give it a message of its own. A readable army of which no unit
// could stand still counts as loaded, with 0 placed.
void CharacterPlacement::btnLoadArmy() {
    const std::string file = armyFile();
    if (!fs::exists(file)) {
        if (auto* t = armyMessage.get()) t->text = "No saved army for this level yet";
        return;
    }
    const int placed = loadArmy(file);
    if (auto* t = armyMessage.get())
        t->text = placed < 0 ? "The saved army could not be read" : fmt::format("Army loaded: {} units placed", placed);
}

}  // namespace Vexhold
