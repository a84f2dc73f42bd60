#include "game/placement/placement_visuals.h"

#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/event_system.h"

namespace Vexhold::placement {

std::optional<engine::Vec3> groundUnderPointer() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return std::nullopt;
    engine::physics::RaycastHit hit;
    // Nothing past the far plane is seen, so nothing past it is pointed at.
    if (!engine::physics::raycast(cam->screenPointToRay(engine::input().mousePosition()), hit, cam->farClip))
        return std::nullopt;
    if (!hit.collider || engine::ui::isPointerOverUI()) return std::nullopt;
    const engine::Object* o = hit.object();
    if (!o || o->tag() != "Battle ground") return std::nullopt;
    return hit.point;
}

void paintWithFade(engine::Object& root, const engine::Color& color) {
    for (auto* r : root.getComponentsInChildren<engine::MeshRenderer>(true)) {
        r->setShader(kFadeShader);
        r->setColor(color);
    }
}

void makeTranslucent(engine::Object& root, float alpha) {
    for (auto* r : root.getComponentsInChildren<engine::MeshRenderer>(true)) {
        const engine::Color c = r->getColor();
        r->setShader(kFadeShader);
        r->setColor({c.r, c.g, c.b, (c.r + c.g + c.b) / 3 * alpha});
        r->setCastShadows(false);
    }
}

}  // namespace Vexhold::placement
