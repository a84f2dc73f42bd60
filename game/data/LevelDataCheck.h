#pragma once
// The level data reads the unit folders by position: the Knight costs and each level's
// Knight switches go with the "Knights" templates in name order, the shop and Enemy costs
// with the "Enemies" templates. A folder with a broken template, or lists of another
// length, would hand one unit's price and switch to another; this says so instead.
#include <string>

#include "game/data/LevelData.h"

namespace Vexhold {

// Empty when the level data and the unit folders agree, else one line saying why not.
// `brokenTemplate` (when given) tells that the reason is a template whose own load error
// was said already.
std::string checkLevelDataAgainstFolders(const LevelData& data, bool* brokenTemplate = nullptr);

}  // namespace Vexhold
