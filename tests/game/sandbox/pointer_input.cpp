/*
 * Queues mouse moves and left-button changes for the next frame, capturing arguments by value
 * because the lambdas run after the caller returns.
 */
#include "tests/game/sandbox/pointer_input.h"

#include "engine/input/input.h"

namespace testing_support {

void pointerMoveLater(const engine::Vec2& screen) {
    engine::Input::instance().injectLater([screen](engine::Input& i) { i.injectMouseMove(screen); });
}

void leftButtonLater(bool down) {
    engine::Input::instance().injectLater([down](engine::Input& i) { i.injectMouseButton(0, down); });
}

}  // namespace testing_support
