#include "game/placement/touch_pad_probe.h"

#include "engine/core/world.h"

namespace Vexhold {

bool anActiveTouchPadExists(const engine::World& w) {
    bool found = false;
    w.forEachObject([&](engine::Object& o) {
        if (found || !o.activeInHierarchy()) return;
        for (auto& c : o.components())
            if (c->enabled() && !c->destroyQueued() && c->typeName() == "CamJoystick") found = true;
    });
    return found;
}

}  // namespace Vexhold
