#pragma once
// The rectangle of an interface element, placed inside its parent's rectangle by anchors
// (fractions of the parent's rectangle), a pivot (a fraction of its own rectangle), the
// position of the pivot from the anchors and the size beyond the anchors. The object's
// local scale and its rotation about Z apply too; its 3D position does not.
//
// Units are canvas units, y up: anchor (0, 0) is the lower-left corner of the parent, and
// a positive anchoredPosition.y moves up. A rectangle's local coordinates have the pivot
// at (0, 0). Screen points are window pixels, y down from the top left.
#include "engine/core/animatable.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/geometry.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace engine::ui {

class Canvas;

class RectTransform : public Component, public Animatable {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // This rectangle in its own local coordinates (pivot at the origin).
    Rect rect() const;
    // The parent's rectangle (an element whose parent object has no RectTransform is a root).
    RectTransform* parentRect() const;
    // The root of this element's rectangle tree and the canvas there (null: not on a canvas).
    const RectTransform& rootRect() const;
    Canvas* canvas() const;
    // Local coordinates to the root's local coordinates (canvas units).
    Affine2 localToCanvas() const;
    // Where the element sits in its parent, from a given parent rectangle.
    static Affine2 placeInParent(const RectTransform& rt, const Rect& parentRect, Rect& ownRect);

    // The four corners in screen pixels, clockwise from the top left. False when the
    // element is not on a canvas or its canvas is not on screen (behind the camera).
    bool screenCorners(Vec2 out[4]) const;
    // Local point to screen pixels and back (through the canvas).
    bool localToScreen(Vec2 local, Vec2& screen) const;

    // Size helpers that keep the anchors.
    void setSizeWithCurrentAnchors(bool horizontal, float size);

    // "anchoredPosition" (x, y), "sizeDelta" (w, h), "scale" (x, y[, z]: the object's local scale).
    bool setAnimatedProperty(std::string_view name, const float* values, int count) override;

    static void reflect(TypeBuilder<RectTransform>& t);
};

// The rectangle of an object, adding one when it has none (interface elements need one).
RectTransform& requireRect(Object& o);

// A screen point in the local coordinates of `rt` (pivot at the origin, y up). False when
// the point cannot be converted (not on a canvas, or the ray misses a world canvas's plane).
bool screenPointToLocalPointInRectangle(const RectTransform& rt, Vec2 screenPoint, Vec2& localPoint);
// True when the screen point falls inside the rectangle.
bool rectangleContainsScreenPoint(const RectTransform& rt, Vec2 screenPoint);

}  // namespace engine::ui
