#include "game/camera/CamController.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/content/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "game/placement/PlacementController.h"

namespace Vexhold {

void CamController::reflect(engine::TypeBuilder<CamController>& t) {
    t.field("rotationY", &CamController::rotationY)
        .field("rotationX", &CamController::rotationX)
        .field("timescale", &CamController::timescale)
        .field("characterPlacer", &CamController::characterPlacer);
}

namespace {

void takeWhereUnset(float& value, const char* key, float fallback) {
    if (value != 0) return;
    const float stored = engine::prefs().getFloat(key, 0);
    value = stored > 0 ? stored : fallback;
}

}  // namespace

CamController::Speeds& CamController::speeds(engine::World& w) { return w.local<Speeds>(); }
CamController::Speeds& CamController::speeds() { return speeds(engine::World::current()); }

void CamController::takeStoredSettingsWhereUnset(engine::World& w) {
    Speeds& s = speeds(w);
    takeWhereUnset(s.movespeed, moveSpeedKey, defaultMoveSpeed);
    takeWhereUnset(s.zoomSpeed, zoomSpeedKey, defaultZoomSpeed);
    takeWhereUnset(s.mouseSensitivity, mouseSensitivityKey, defaultMouseSensitivity);
    takeWhereUnset(s.clampAngle, clampAngleKey, defaultClampAngle);
}

void CamController::start() {
    takeStoredSettingsWhereUnset(world());
    const engine::Vec3 e = object().localEulerAngles();
    rotationX = e.x;
    rotationY = e.y;
    if (PlacementController* cp = PlacementController::find(world(), UnitRules::Mode::Campaign)) characterPlacer = cp;
}

void CamController::update() {
    if (PlacementController* cp = characterPlacer.get())
        if (auto* g = cp->grid.get(); g && g->getBool("show")) return;
    const engine::Clock& clock = engine::gameClock();
    timescale = clock.timeScale != 0 ? clock.deltaTime : 1.f / 30.f;
    engine::Input& in = engine::input();
    engine::Object& o = object();
    const Speeds& speed = speeds(world());
    const float step = speed.movespeed * timescale;
    if (in.getKey("a")) o.translate(-o.right() * step);
    if (in.getKey("d")) o.translate(o.right() * step);
    if (in.getKey("w")) o.translate(o.up() * step);
    if (in.getKey("s")) o.translate(-o.up() * step);
    if (in.getMouseButton(2)) rotateCamera(in.getAxis("Mouse X"), -in.getAxis("Mouse Y"));
    const float scroll = in.getAxis("Mouse ScrollWheel");
    if (scroll != 0) o.translate(o.forward() * (scroll * speed.zoomSpeed * timescale));
}

void CamController::rotateCamera(float mouseX, float mouseY) {
    const Speeds& speed = speeds(world());
    rotationY += speed.mouseSensitivity * mouseX * timescale;
    rotationX += timescale * speed.mouseSensitivity * mouseY;
    rotationX = std::clamp(rotationX, -speed.clampAngle, speed.clampAngle);
    object().setEulerAngles({rotationX, rotationY, 0});
}

}  // namespace Vexhold
