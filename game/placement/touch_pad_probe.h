#pragma once
// Whether the scene holds an active touch camera pad (CamJoystick): a level started with
// one runs in touch mode. Found by the registered type name, so the placement controller
// does not depend on the pad's own code.
namespace engine {
class World;
}

namespace Vexhold {

bool anActiveTouchPadExists(const engine::World& w);

}  // namespace Vexhold
