/*
 * Keeps a chosen index in step with a caption and builds the popup list from ordinary objects each
 * time it opens. A click toggles show and hide; show creates a separate root canvas holding a
 * blocker and one row per option, each with a handle back to the dropdown. A clicked row closes
 * the list and then goes through set, which clamps, updates the caption and notifies. The list_
 * handle is the only record of whether the list is open.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine::ui {

void Dropdown::reflect(TypeBuilder<Dropdown>& t) {
    reflectSelectable(t);
    // The value field is bound straight to value_, so loading it bypasses the clamp in set; awake
    // applies that clamp later.
    t.field("options", &Dropdown::options)
        .field("value", &Dropdown::value_)
        .field("captionText", &Dropdown::captionText)
        .field("itemHeight", &Dropdown::itemHeight)
        .field("itemFontSize", &Dropdown::itemFontSize)
        .field("listColor", &Dropdown::listColor)
        .field("itemColor", &Dropdown::itemColor)
        .field("itemSelectedColor", &Dropdown::itemSelectedColor)
        .field("itemHighlightColor", &Dropdown::itemHighlightColor)
        .field("itemTextColor", &Dropdown::itemTextColor)
        .field("onValueChanged", &Dropdown::onValueChanged)
        .method("setValue", &Dropdown::setValue)
        .method("show", &Dropdown::show)
        .method("hide", &Dropdown::hide);
}

void Dropdown::set(int index, bool notify) {
    const int n = static_cast<int>(options.size());
    // With three options, 7 becomes 2 and -1 becomes 0. The empty case is separate because clamp
    // needs its upper bound to be no lower than its lower one.
    index = n == 0 ? 0 : std::clamp(index, 0, n - 1);
    if (index == value_) {
        // The index is unchanged, but the option's text may have been edited, so the caption is
        // still refreshed. Listeners are not called.
        refreshShownValue();
        return;
    }
    value_ = index;
    refreshShownValue();
    if (notify) onValueChanged.invoke(*this, "onValueChanged", value_);
}

void Dropdown::setValue(int index) { set(index, true); }
void Dropdown::setValueWithoutNotify(int index) { set(index, false); }

void Dropdown::addOptions(const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
    refreshShownValue();
}

// Resets the index without notifying listeners, even if it was not 0 before.
void Dropdown::clearOptions() {
    options.clear();
    value_ = 0;
    refreshShownValue();
}

void Dropdown::refreshShownValue() {
    Text* caption = captionText.get();
    if (!caption) return;
    // The range test matters because options is public and can shrink without value_ following;
    // the caption is then blank.
    caption->text = value_ >= 0 && value_ < static_cast<int>(options.size()) ? options[value_] : std::string();
}

void Dropdown::awake() {
    Selectable::awake();
    const int n = static_cast<int>(options.size());
    value_ = n == 0 ? 0 : std::clamp(value_, 0, n - 1);
    refreshShownValue();
}

// The list is a root object of its own, so it would stay on screen if disabling the dropdown did
// not close it.
void Dropdown::onDisable() {
    Selectable::onDisable();
    hide();
}

void Dropdown::onPointerClick(PointerEvent& e) {
    if (e.button != 0 || !isInteractable()) return;
    if (isExpanded())
        hide();
    else
        show();
}

void Dropdown::hide() {
    if (Object* l = list_.get()) {
        // Deactivating first takes the list out of drawing and raycasts at once, whenever the
        // destruction itself takes effect.
        l->setActive(false);
        object().world()->destroy(*l);
    }
    list_.reset();
}

namespace {

RectTransform& addRect(Object& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos, Vec2 size) {
    RectTransform& rt = requireRect(o);
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.pivot = pivot;
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    return rt;
}

}  // namespace

void Dropdown::show() {
    if (isExpanded() || !isActiveAndEnabled() || options.empty()) return;
    const RectTransform& own = requireRect(object());
    Canvas* canvas = own.canvas();
    Vec2 c[4];
    if (!canvas || !own.screenCorners(c)) return;
    // Takes the bounding box of the four corners, since a rotated dropdown has no corner that is
    // surely the left or top one. Screen y grows downward, so top is the smallest y.
    float left = c[0].x, right = c[0].x, top = c[0].y, bottom = c[0].y;
    for (const Vec2& p : c) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }

    // The list lives on a canvas of its own, above every other one, scaled like ours.
    Object& root = object().world()->createObject("Dropdown List");
    RectTransform& rootRt = requireRect(root);
    Canvas& lc = root.addComponent<Canvas>();
    // Screen-space canvases are drawn by ascending sortingOrder, so the list covers those with an
    // order below this.
    lc.sortingOrder = 30000;
    if (canvas->renderMode == RenderMode::ScreenSpace) {
        lc.scaleMode = canvas->scaleMode;
        lc.referenceResolution = canvas->referenceResolution;
        lc.matchWidthOrHeight = canvas->matchWidthOrHeight;
        lc.scaleFactor = canvas->scaleFactor;
    } else {
        // A world-space canvas has no screen scaling to copy, so the list uses plain pixels and
        // the sizes are converted below.
        lc.scaleMode = ScaleMode::ConstantPixelSize;
        lc.scaleFactor = 1;
    }
    (void)rootRt;
    list_ = &root;
    // Read only after the scale settings above are in place, because it depends on them.
    const float s = lc.currentScale();
    const float ownScale = canvas->pixelsPerUnit();

    Object& blocker = object().world()->createObject("Blocker", &root);
    addRect(blocker, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Raycasts find only graphics, so the blocker needs an image, even a fully transparent one, to
    // catch clicks. It is created before the list and so lies under it, leaving the rows to be hit
    // first.
    blocker.addComponent<Image>().color = Color::clear();
    blocker.addComponent<DropdownBlocker>().dropdown = this;

    const int n = static_cast<int>(options.size());
    // Sizes go from the dropdown's units to pixels and then to the list's units. An itemHeight of
    // 20 at ownScale 2 is 40 pixels, which is a row of 40 when s is 1 and 20 when s is 2.
    const float rowPx = itemHeight > 0 ? itemHeight * ownScale : bottom - top;
    const float row = rowPx / s;
    const float width = (right - left) / s;
    const float height = row * n;
    // Below the dropdown when it fits on the screen, otherwise above it.
    const bool below = bottom + rowPx * n <= Camera::screenSize().y || top - rowPx * n < 0;
    Vec2 anchorPoint;
    lc.screenToCanvas({left, below ? bottom : top}, anchorPoint);
    const Rect rr = lc.rootRect();
    Object& list = object().world()->createObject("List", &root);
    // The pivot is the list's top-left corner when it opens below and its bottom-left corner when
    // above, so it grows away from the dropdown. Subtracting the root rectangle's minimum makes
    // the position relative to the corner the list is anchored to.
    addRect(list, {0, 0}, {0, 0}, below ? Vec2(0, 1) : Vec2(0, 0), anchorPoint - rr.min(), {width, height});
    list.addComponent<Image>().color = listColor;

    Text* caption = captionText.get();
    // The caption's size is in the dropdown's canvas units and is converted like the row height;
    // an explicit itemFontSize is used as it stands.
    const float fontSize = itemFontSize > 0 ? float(itemFontSize)
                                            : (caption ? caption->fontSize * ownScale / s : row * 0.5f);
    for (int i = 0; i < n; ++i) {
        Object& item = object().world()->createObject("Item " + std::to_string(i) + ": " + options[i], &list);
        // Rows hang from the list's top edge: with a row of 30, item 2 sits at -60.
        addRect(item, {0, 1}, {1, 1}, {0.5f, 1}, {0, -row * i}, {0, row});
        Image& bg = item.addComponent<Image>();
        bg.color = i == value_ ? itemSelectedColor : itemColor;
        DropdownItem& di = item.addComponent<DropdownItem>();
        di.dropdown = this;
        di.index = i;
        // Remembered so that leaving the row restores the selected or the plain colour, whichever
        // it had.
        di.baseColor = bg.color;
        di.highlightColor = itemHighlightColor;

        Object& label = object().world()->createObject("Item Label", &item);
        // The label is half a row narrower than its item and centred, so a row of 40 leaves 10 at
        // each side.
        addRect(label, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-row * 0.5f, 0});
        Text& t = label.addComponent<Text>();
        t.text = options[i];
        t.font = caption ? caption->font : nullptr;
        t.fontSize = std::max(1, int(std::lround(fontSize)));
        t.alignment = TextAnchor::MiddleLeft;
        t.color = itemTextColor;
        t.wrap = false;
        t.raycastTarget = false;
    }
}

void DropdownItem::onPointerClick(PointerEvent& e) {
    if (e.button != 0) return;
    Dropdown* d = dropdown.get();
    if (!d) return;
    // Closing before setting the value means listeners run with isExpanded() already false.
    d->hide();
    d->setValue(index);
}

void DropdownItem::onPointerEnter(PointerEvent&) {
    if (auto* img = object().getComponent<Image>()) img->color = highlightColor;
}
void DropdownItem::onPointerExit(PointerEvent&) {
    if (auto* img = object().getComponent<Image>()) img->color = baseColor;
}

// There is no button test, so a click with any mouse button closes the list.
void DropdownBlocker::onPointerClick(PointerEvent&) {
    if (Dropdown* d = dropdown.get()) d->hide();
}

}  // namespace engine::ui
