#pragma once
// The automation driver's "pointer", "key" and "touch" steps.

#include "engine/core/math.h"

namespace engine {

void addInputDriverSteps();
// A finger that goes down at the start of the next frame and lifts one frame later.
void injectTap(int finger, Vec2 at);

}  // namespace engine
