// Collider components: their fields, and joining and leaving the physics world.
#include <fmt/format.h>

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/bullet_scene.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {
template <class T>
void reflectCollider(TypeBuilder<T>& t) {
    t.field("isTrigger", &Collider::isTrigger).field("navStatic", &Collider::navStatic);
}
}  // namespace

Rigidbody* Collider::attachedRigidbody() const {
    for (auto& c : object().components())
        if (auto* r = dynamic_cast<Rigidbody*>(c.get()); r && r->enabled() && !r->destroyQueued()) return r;
    return nullptr;
}

void Collider::onEnable() {
    if (World* w = object().world())
        if (auto* p = physics::PhysicsSystem::of(*w)) p->scene().add(*this);
}

void Collider::onDisable() {
    if (scene_) scene_->remove(*this);
}

void BoxCollider::reflect(TypeBuilder<BoxCollider>& t) {
    reflectCollider(t);
    t.field("center", &BoxCollider::center).field("size", &BoxCollider::size);
}

void SphereCollider::reflect(TypeBuilder<SphereCollider>& t) {
    reflectCollider(t);
    t.field("center", &SphereCollider::center).field("radius", &SphereCollider::radius);
}

void CapsuleCollider::reflect(TypeBuilder<CapsuleCollider>& t) {
    reflectCollider(t);
    t.field("center", &CapsuleCollider::center)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}

void MeshCollider::reflect(TypeBuilder<MeshCollider>& t) {
    reflectCollider(t);
    t.field("vertices", &MeshCollider::vertices).field("indices", &MeshCollider::indices);
}

void TerrainCollider::reflect(TypeBuilder<TerrainCollider>& t) {
    reflectCollider(t);
    t.field("heights", &TerrainCollider::heights)
        .field("columns", &TerrainCollider::columns)
        .field("rows", &TerrainCollider::rows)
        .field("size", &TerrainCollider::size);
}

float TerrainCollider::sample(int column, int row) const {
    if (column < 0 || row < 0 || column >= columns || row >= rows) return 0;
    const size_t i = static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column);
    return i < heights.size() ? heights[i] * size.y : 0;
}

bool TerrainCollider::valid(std::string* why) const {
    std::string reason;
    if (columns < 2 || rows < 2)
        reason = fmt::format("needs at least 2 columns and 2 rows, not {} × {}", columns, rows);
    else if (heights.size() != static_cast<size_t>(columns) * static_cast<size_t>(rows))
        reason = fmt::format("'heights' holds {} values, not columns × rows = {}", heights.size(),
                             static_cast<size_t>(columns) * static_cast<size_t>(rows));
    else if (!(size.x != 0 && size.z != 0))
        reason = "'size' needs a width (x) and a depth (z)";
    if (why) *why = reason;
    return reason.empty();
}

}  // namespace engine
