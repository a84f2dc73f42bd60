#pragma once
// Canvases: the roots of interface trees, drawn over the 3D scene. A screen-space canvas
// covers the window and scales with it against a reference resolution; a world-space
// canvas is a rectangle in the 3D world under its object (health bars), drawn as its
// screen projection and hidden when behind the camera.
//
// Draw order: world-space canvases first, farthest first; then screen-space canvases in
// ascending sortingOrder (ties in scene order). Inside a canvas, depth first in sibling
// order: later siblings are drawn on top. A canvas under another element's rectangle is
// drawn as part of that tree.
#include "engine/core/animatable.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/geometry.h"
#include "engine/ui/named_enum.h"

namespace engine::ui {

enum class RenderMode { ScreenSpace = 0, WorldSpace = 2 };
enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

}  // namespace engine::ui

template <>
struct engine::ui::EnumNames<engine::ui::RenderMode> {
    static constexpr std::pair<RenderMode, const char*> table[] = {{RenderMode::ScreenSpace, "screen space"},
                                                                   {RenderMode::WorldSpace, "world space"}};
};
template <>
struct engine::ui::EnumNames<engine::ui::ScaleMode> {
    static constexpr std::pair<ScaleMode, const char*> table[] = {
        {ScaleMode::ConstantPixelSize, "constant pixel size"}, {ScaleMode::ScaleWithScreenSize, "scale with screen size"}};
};
ENGINE_UI_NAMED_ENUM_FIELD(engine::ui::RenderMode)
ENGINE_UI_NAMED_ENUM_FIELD(engine::ui::ScaleMode)

namespace engine::ui {

class RectTransform;

class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpace;
    int sortingOrder = 0;
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0;  // 0 follows the width, 1 the height
    float scaleFactor = 1;         // constant pixel size: canvas units to pixels

    // Canvas units to screen pixels for a screen-space canvas at the current screen size.
    float currentScale() const;
    static float scaleFor(Vec2 screen, Vec2 reference, float match);
    // The root rectangle: the window in canvas units (screen space), or the object's own
    // rectangle (world space).
    Rect rootRect() const;

    // Canvas units (the root's local coordinates) to screen pixels. False when the
    // point is behind the camera or there is no camera for a world-space canvas.
    bool canvasToScreen(Vec2 p, Vec2& screen) const;
    bool screenToCanvas(Vec2 screen, Vec2& p) const;
    // The whole canvas is on screen (world space: in front of the main camera).
    bool visible() const;
    // Screen pixels per canvas unit near the canvas's pivot (text raster size).
    float pixelsPerUnit() const;
    // Depth of the pivot from the main camera (world space; 0 for screen space).
    float viewDepth() const;

    RectTransform& rectTransform() const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    static void reflect(TypeBuilder<Canvas>& t);
};

// Multiplies the alpha of everything below it; can stop interaction and raycasts.
// Clips drive "alpha", "interactable" and "blocksRaycasts" (the switches as 0 or 1).
class CanvasGroup : public Component, public Animatable {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    bool setAnimatedProperty(std::string_view name, const float* values, int count) override;
    static void reflect(TypeBuilder<CanvasGroup>& t);
};

// The product of the alphas of the enabled groups on `o` and its ancestors, and whether
// they all allow interaction / raycasts.
float groupAlpha(const Object& o);
bool groupsInteractable(const Object& o);
bool groupsBlockRaycasts(const Object& o);

}  // namespace engine::ui
