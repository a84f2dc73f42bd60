#include "game/data/GLOBAL_VALUE.h"

#include <algorithm>

#include "engine/content/registry.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"

namespace Vexhold {

using engine::prefs;

GLOBAL_VALUE::Values& GLOBAL_VALUE::values(engine::World& w) { return w.local<Values>(); }
GLOBAL_VALUE::Values& GLOBAL_VALUE::values() { return values(engine::World::current()); }
Constants::Values& Constants::values(engine::World& w) { return w.local<Values>(); }
Constants::Values& Constants::values() { return values(engine::World::current()); }

// The starting 10 diamonds are stored the first time the balance is read, so every reader
// of "diamond" (the counter, the victory bonus, the purchases) sees the same balance.
int GLOBAL_VALUE::Diamond() {
    if (!prefs().hasKey("diamond")) prefs().setInt("diamond", startingDiamonds);
    return prefs().getInt("diamond", startingDiamonds);
}
void GLOBAL_VALUE::Diamond(int v) { prefs().setInt("diamond", v); }
// A negative index (a damaged store) plays the first level everywhere it is read.
int GLOBAL_VALUE::CurrentLevel() { return std::max(prefs().getInt("level", 0), 0); }
void GLOBAL_VALUE::CurrentLevel(int v) { prefs().setInt("level", v); }
int GLOBAL_VALUE::LevelReached() { return prefs().getInt("level_max", 0); }
void GLOBAL_VALUE::LevelReached(int v) { prefs().setInt("level_max", v); }
int GLOBAL_VALUE::coins_SB() { return prefs().getInt("coins_SB", coins_SB_Default()); }
void GLOBAL_VALUE::coins_SB(int v) { prefs().setInt("coins_SB", v); }
int GLOBAL_VALUE::ChooseReward() { return prefs().getInt("ChooseReward", 1); }
void GLOBAL_VALUE::ChooseReward(int v) { prefs().setInt("ChooseReward", v); }
int GLOBAL_VALUE::PickedUnit() { return prefs().getInt("PickedUnit", 1); }
void GLOBAL_VALUE::PickedUnit(int v) { prefs().setInt("PickedUnit", v); }
bool GLOBAL_VALUE::DontShowTutorialAgain() { return prefs().getInt("DontShowTutorialAgain", 0) == 1; }
void GLOBAL_VALUE::DontShowTutorialAgain(bool v) { prefs().setInt("DontShowTutorialAgain", v ? 1 : 0); }

// The digits directly after "level" keep these keys apart from "level" and "level_max", which hold
// other values.
std::string GLOBAL_VALUE::levelUnlockKey(int level) { return "level" + std::to_string(level); }
void GLOBAL_VALUE::UnlockLevel(int _level) { prefs().setInt(levelUnlockKey(_level), 1); }

bool GLOBAL_VALUE::isBought(const std::string& item) { return prefs().getInt("bought" + item, 0) == 1; }
void GLOBAL_VALUE::Bought(const std::string& item) { prefs().setInt("bought" + item, 1); }

// Registers no fields: the class has only static members, and the stored values go through the
// preferences.
void GLOBAL_VALUE::reflect(engine::TypeBuilder<GLOBAL_VALUE>&) {}

}  // namespace Vexhold
