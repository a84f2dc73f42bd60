#pragma once
// The free camera's tuning, shared by every camera controller of the run. The settings
// screen fills these from the stored settings; they are 0 until it has run.
#include "engine/core/component.h"

namespace Vexhold {

class CamController : public engine::Component {
public:
    static inline float movespeed = 0;         // slide speed, units per second
    static inline float zoomSpeed = 0;         // scroll speed along the view, units per second per scroll unit
    static inline float mouseSensitivity = 0;  // degrees per second per mouse-axis unit
    static inline float clampAngle = 0;        // largest pitch either way, degrees
};

}  // namespace Vexhold
