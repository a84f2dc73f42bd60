#pragma once
// A world with one screen-space canvas at one canvas unit per pixel on a 1280x720 screen,
// and helpers to place elements by their screen rectangles.
#include <string>

#include "engine/ui/types.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/test_world.h"

namespace ui_testing {

class UiTest : public testing_support::WorldTest {
protected:
    static constexpr float kWidth = 1280, kHeight = 720;

    UiTest() {
        engine::ui::registerTypes();
        engine::Camera::setScreenSize({kWidth, kHeight});
        canvasObject = &world.createObject("Canvas");
        canvas = &canvasObject->addComponent<engine::ui::Canvas>();
        canvas->scaleMode = engine::ui::ScaleMode::ConstantPixelSize;
        canvas->scaleFactor = 1;
    }
    ~UiTest() override { engine::Camera::setScreenSize({kWidth, kHeight}); }

    // An element whose rectangle covers screen pixels [left, left + w] x [top, top + h]
    // (y down), under the canvas (or a full-screen parent) with centred anchors.
    engine::Object& box(const std::string& name, float left, float top, float w, float h, engine::Object* parent = nullptr) {
        engine::Object& o = world.createObject(name, parent ? parent : canvasObject);
        auto& rt = engine::ui::requireRect(o);
        rt.sizeDelta = {w, h};
        rt.anchoredPosition = {left + w / 2 - kWidth / 2, kHeight / 2 - (top + h / 2)};
        return o;
    }
    engine::ui::Image& imageBox(const std::string& name, float left, float top, float w, float h,
                                engine::Object* parent = nullptr) {
        return box(name, left, top, w, h, parent).addComponent<engine::ui::Image>();
    }
    // A child filling its parent's rectangle.
    engine::Object& stretch(const std::string& name, engine::Object& parent) {
        engine::Object& o = world.createObject(name, &parent);
        auto& rt = engine::ui::requireRect(o);
        rt.anchorMin = {0, 0};
        rt.anchorMax = {1, 1};
        rt.sizeDelta = {0, 0};
        return o;
    }
    engine::ui::EventSystem& events() { return *engine::ui::EventSystem::current(); }
    void click(engine::Vec2 p, int pointerId = -1) {
        events().pointerDown(p, pointerId);
        events().pointerUp(p, pointerId);
    }
    static engine::Vec2 centreOf(const engine::Object& o) {
        engine::Vec2 c[4];
        if (!o.getComponent<engine::ui::RectTransform>()->screenCorners(c)) return {-1, -1};
        return (c[0] + c[1] + c[2] + c[3]) * 0.25f;
    }

    engine::Object* canvasObject = nullptr;
    engine::ui::Canvas* canvas = nullptr;
};

}  // namespace ui_testing
