/*
 * Turns a visible element into coloured, textured quads in local coordinates: buildMesh empties
 * the mesh, lets the subclass fill it, then hands it to the enabled effects on the same object.
 */
#include "engine/ui/graphic.h"

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

void UiMesh::addRect(const Rect& r, const Vec4& uv, const Color& c) {
    UiQuad q;
    q.pos[0] = {r.x, r.y + r.height};
    q.pos[1] = {r.x + r.width, r.y + r.height};
    q.pos[2] = {r.x + r.width, r.y};
    q.pos[3] = {r.x, r.y};
    // v grows downwards in the texture, so the top corners take uv.y and the bottom ones uv.w.
    q.uv[0] = {uv.x, uv.y};
    q.uv[1] = {uv.z, uv.y};
    q.uv[2] = {uv.z, uv.w};
    q.uv[3] = {uv.x, uv.w};
    q.color = c;
    quads.push_back(q);
}

RectTransform& Graphic::rectTransform() const { return requireRect(object()); }

void Graphic::buildMesh(UiMesh& mesh, const MeshContext& ctx) {
    // A mesh may be passed in again for a rebuild, so the old quads must go first.
    mesh.quads.clear();
    mesh.texture = nullptr;
    populateMesh(mesh, ctx);
    for (auto& c : object().components())
        if (auto* e = dynamic_cast<MeshEffect*>(c.get()); e && e->enabled() && !e->destroyQueued()) e->modifyMesh(mesh);
}

bool Graphic::hitTest(Vec2 p) const { return rectTransform().rect().contains(p); }

bool Graphic::setAnimatedProperty(std::string_view name, const float* v, int count) {
    if (name != "color" || count < 3) return false;
    // With only three values the current alpha stays.
    color = {v[0], v[1], v[2], count >= 4 ? v[3] : color.a};
    return true;
}

void Graphic::awake() { requireRect(object()); }

}  // namespace engine::ui
