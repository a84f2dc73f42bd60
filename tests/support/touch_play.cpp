/*
 * Resets the shared input instance first, then sets its touch mode.
 */
#include "tests/support/touch_play.h"

#include "engine/input/input.h"

namespace testing_support {

void setTouchPlay(bool on) {
    engine::Input::instance().reset();
    engine::Input::instance().setTouchMode(on);
}

}  // namespace testing_support
