/*
 * Draws shadows and outlines by appending recoloured copies of a mesh's quads and then rotating
 * the originals to the end of the list.
 */
#include "engine/ui/effects.h"

#include "engine/content/registry.h"

namespace engine::ui {

namespace {
// A template because each effect has its own TypeBuilder type, although Outline inherits the
// fields from Shadow.
template <class T>
void reflectEffect(TypeBuilder<T>& t) {
    t.field("effectColor", &T::effectColor)
        .field("effectDistance", &T::effectDistance)
        .field("useGraphicAlpha", &T::useGraphicAlpha);
}
}  // namespace

void Shadow::reflect(TypeBuilder<Shadow>& t) { reflectEffect(t); }
void Outline::reflect(TypeBuilder<Outline>& t) { reflectEffect(t); }

void Shadow::addCopies(UiMesh& mesh, size_t count, Vec2 offset) const {
    for (size_t i = 0; i < count; ++i) {
        // Copied by value, since push_back may reallocate the vector and leave a reference
        // dangling.
        UiQuad q = mesh.quads[i];
        for (Vec2& p : q.pos) p += offset;
        // An effect alpha of 0.5 on a quad of alpha 0.5 gives 0.25, so the shadow fades with its
        // graphic.
        const float a = useGraphicAlpha ? q.color.a : 1.f;
        q.color = {effectColor.r, effectColor.g, effectColor.b, effectColor.a * a};
        mesh.quads.push_back(q);
    }
}

namespace {
// Moves the original quads (the first `count`) after the copies, so they draw on top.
void originalsLast(UiMesh& mesh, size_t count) {
    std::rotate(mesh.quads.begin(), mesh.quads.begin() + count, mesh.quads.end());
}
}  // namespace

void Shadow::modifyMesh(UiMesh& mesh) {
    const size_t n = mesh.quads.size();
    if (n == 0) return;
    addCopies(mesh, n, effectDistance);
    originalsLast(mesh, n);
}

void Outline::modifyMesh(UiMesh& mesh) {
    const size_t n = mesh.quads.size();
    if (n == 0) return;
    const Vec2 d = effectDistance;
    // n stays the original count, so each pass copies the originals and not earlier copies: 3
    // quads become 15.
    addCopies(mesh, n, {d.x, d.y});
    addCopies(mesh, n, {d.x, -d.y});
    addCopies(mesh, n, {-d.x, d.y});
    addCopies(mesh, n, {-d.x, -d.y});
    originalsLast(mesh, n);
}

}  // namespace engine::ui
