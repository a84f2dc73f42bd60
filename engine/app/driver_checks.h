#pragma once
// What the driver's own steps take: each member's kind and, for numbers, its range. A
// script is checked against this when it is read, so a wrong value stops it before the
// first frame with the line that holds it.
#include <string>

#include "engine/content/json.h"

namespace engine {

// Numbers anywhere in a step lie within this, so that any step may turn them into a
// float or an int without overflow.
inline constexpr double kScriptNumberLimit = 1e9;

// Empty when `step` (whose "do" names `what`) is well formed, else why not.
std::string checkDriverStep(const std::string& what, const Json& step);

}  // namespace engine
