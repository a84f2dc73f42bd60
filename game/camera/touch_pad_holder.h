#pragma once
// A HUD whose result panels put the touch pad away: the touch play of its scene hands it
// the pad as it starts, unless the scene wired one already.
#include "engine/core/object.h"

namespace Vexhold {

class TouchPadHolder {
public:
    virtual ~TouchPadHolder() = default;
    engine::Handle<engine::Object> Mobile_Joystick;
};

}  // namespace Vexhold
