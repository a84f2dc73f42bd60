#pragma once
// Graphics: the visible elements (images, texts). Each builds its quads in its own local
// coordinates; effects on the same object (outline, shadow) then change them, in the
// order of the object's components; the canvas maps them to the screen.
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/animatable.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"
#include "engine/ui/geometry.h"

namespace engine::ui {

class RectTransform;

// Four corners clockwise from the top left (local coordinates, y up).
struct UiQuad {
    Vec2 pos[4];
    Vec2 uv[4];
    Color color;
};

struct UiMesh {
    const Texture* texture = nullptr;  // null: untextured
    std::vector<UiQuad> quads;
    void addRect(const Rect& r, const Vec4& uv, const Color& c);
};

struct MeshContext {
    float pixelsPerUnit = 1;  // screen pixels per local unit (text raster size)
};

class Graphic : public Component, public Animatable {
public:
    Color color = Color::white();
    bool raycastTarget = true;
    // Set by a selectable that tints this graphic (button states); multiplies `color`.
    Color tint = Color::white();

    Color drawColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }
    RectTransform& rectTransform() const;

    // The graphic's quads, effects included.
    void buildMesh(UiMesh& mesh, const MeshContext& ctx);
    // Whether a local point counts as a hit (inside the rectangle by default).
    virtual bool hitTest(Vec2 localPoint) const;

    // "color" (r, g, b[, a]).
    bool setAnimatedProperty(std::string_view name, const float* values, int count) override;

    void awake() override;

    // The fields every graphic has, for the reflect() of each kind.
    template <class T>
    static void reflectGraphic(TypeBuilder<T>& t) {
        t.field("color", &T::color).field("raycastTarget", &T::raycastTarget);
    }

protected:
    virtual void populateMesh(UiMesh& mesh, const MeshContext& ctx) = 0;
};

// Changes the quads of the graphic on the same object.
class MeshEffect : public Component {
public:
    virtual void modifyMesh(UiMesh& mesh) = 0;
};

}  // namespace engine::ui
