// Collider components: their fields, and joining and leaving the physics world.
#include <fmt/format.h>

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/bullet_scene.h"
#include "engine/physics/rigidbody.h"

namespace engine {

// Each concrete reflect calls this first, so the shared fields are registered ahead of the shape's
// own.
template <class T>
void Collider::reflectCommon(TypeBuilder<T>& t) {
    t.field("isTrigger", &Collider::isTrigger_).field("navStatic", &Collider::navStatic);
}

// Looks at this object's own components, not its parents', and returns the first Rigidbody that is
// enabled and not queued for destruction, or null.
Rigidbody* Collider::attachedRigidbody() const {
    for (auto& c : object().components())
        if (auto* r = dynamic_cast<Rigidbody*>(c.get()); r && r->enabled() && !r->destroyQueued()) return r;
    return nullptr;
}

// The scene's add sets scene_. Without a world or a physics system it stays null, and onDisable
// and edited then do nothing.
void Collider::onEnable() {
    if (World* w = object().world())
        if (auto* p = physics::PhysicsSystem::of(*w)) p->scene().add(*this);
}

void Collider::onDisable() {
    if (scene_) scene_->remove(*this);
}

// This marks the object's entry as edited; the shapes are not rebuilt inside this call.
void Collider::edited() {
    if (scene_) scene_->edited(*this);
}

void BoxCollider::reflect(TypeBuilder<BoxCollider>& t) {
    reflectCommon(t);
    t.field("center", &BoxCollider::center_).field("size", &BoxCollider::size_, NumberRange::nonNegative(1e4));
}

void SphereCollider::reflect(TypeBuilder<SphereCollider>& t) {
    reflectCommon(t);
    t.field("center", &SphereCollider::center_).field("radius", &SphereCollider::radius_, NumberRange::positive(1e4));
}

void CapsuleCollider::reflect(TypeBuilder<CapsuleCollider>& t) {
    reflectCommon(t);
    t.field("center", &CapsuleCollider::center_)
        .field("radius", &CapsuleCollider::radius_, NumberRange::positive(1e4))
        .field("height", &CapsuleCollider::height_, NumberRange::positive(1e4))
        .field("direction", &CapsuleCollider::direction_);
}

void MeshCollider::reflect(TypeBuilder<MeshCollider>& t) {
    reflectCommon(t);
    t.field("vertices", &MeshCollider::vertices_).field("indices", &MeshCollider::indices_);
}

void TerrainCollider::reflect(TypeBuilder<TerrainCollider>& t) {
    reflectCommon(t);
    // Heights are fractions of size.y; a field this large is far past any battlefield.
    t.field("heights", &TerrainCollider::heights_, NumberRange::between(-1000, 1000))
        .field("columns", &TerrainCollider::columns_, NumberRange::between(2, 4096))
        .field("rows", &TerrainCollider::rows_, NumberRange::between(2, 4096))
        .field("size", &TerrainCollider::size_, NumberRange::nonNegative(1e4))
        .checkLoaded([](const TerrainCollider& c, LoadContext& ctx) {
            std::string why;
            if (!c.valid(&why)) ctx.error(why);
            return why.empty();
        });
}

// Heights are stored row by row: with 3 columns, column 1 of row 2 is index 2 * 3 + 1 = 7. Points
// off the grid, or past the end of a short array, read as 0.
float TerrainCollider::sample(int column, int row) const {
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return 0;
    // Widening before the multiplication keeps a large grid from overflowing int.
    const size_t i = static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column);
    return i < heights_.size() ? heights_[i] * size_.y : 0;
}

// Reports the first failing check only. A zero size.y passes, giving flat ground.
bool TerrainCollider::valid(std::string* why) const {
    std::string reason;
    // Must come first: a negative count cast to size_t below would become huge.
    if (columns_ < 2 || rows_ < 2)
        reason = fmt::format("needs at least 2 columns and 2 rows, not {} × {}", columns_, rows_);
    else if (heights_.size() != static_cast<size_t>(columns_) * static_cast<size_t>(rows_))
        reason = fmt::format("'heights' holds {} values, not columns × rows = {}", heights_.size(),
                             static_cast<size_t>(columns_) * static_cast<size_t>(rows_));
    else if (!(size_.x != 0 && size_.z != 0))
        reason = "'size' needs a width (x) and a depth (z)";
    // On success this clears the caller's string.
    if (why) *why = reason;
    return reason.empty();
}

}  // namespace engine
