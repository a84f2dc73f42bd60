#pragma once
// The mouse as a test feeds it: moves and left-button edges that arrive at the start of
// the next frame, like real events. (Kept out of the fixture's header: the input
// header's accessor shares its name with the engine's module namespace.)
#include "engine/core/math.h"

namespace testing_support {

void pointerMoveLater(const engine::Vec2& screen);
void leftButtonLater(bool down);

}  // namespace testing_support
