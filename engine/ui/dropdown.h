#pragma once
// Dropdowns: a choice among option texts. A click opens a list of the options on top of
// every canvas; choosing one sets the value (listeners hear the index) and closes the
// list, and a click outside the list closes it unchanged. The caption text shows the
// chosen option.
#include <string>
#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class Text;
class Image;

class Dropdown : public Selectable, public PointerClickHandler {
public:
    std::vector<std::string> options;
    Handle<Text> captionText;
    float itemHeight = 0;  // canvas units; 0: the dropdown's own height
    int itemFontSize = 0;  // 0: the caption's
    Color listColor{0.95f, 0.95f, 0.95f, 1};
    Color itemColor{0.95f, 0.95f, 0.95f, 1};
    Color itemSelectedColor{0.8f, 0.87f, 1, 1};
    Color itemHighlightColor{0.68f, 0.8f, 1, 1};
    Color itemTextColor{0.1f, 0.1f, 0.1f, 1};
    UiEvent<int> onValueChanged;

    int value() const { return value_; }
    // Clamped to the options; listeners hear a change.
    void setValue(int index);
    void setValueWithoutNotify(int index);
    void addOptions(const std::vector<std::string>& more);
    void clearOptions();
    // The caption shows the chosen option.
    void refreshShownValue();

    void show();
    void hide();
    bool isExpanded() const { return static_cast<bool>(list_); }
    // The open list's root object (null while closed).
    Object* listObject() const { return list_.get(); }

    void onPointerClick(PointerEvent& e) override;
    void awake() override;
    void onDisable() override;
    static void reflect(TypeBuilder<Dropdown>& t);

private:
    void set(int index, bool notify);
    int value_ = 0;
    Handle<Object> list_;
};

// One row of an open dropdown list.
class DropdownItem : public Component, public PointerClickHandler, public PointerEnterHandler, public PointerExitHandler {
public:
    Handle<Dropdown> dropdown;
    int index = 0;
    Color baseColor, highlightColor;
    void onPointerClick(PointerEvent& e) override;
    void onPointerEnter(PointerEvent& e) override;
    void onPointerExit(PointerEvent& e) override;
};

// The screen-wide catcher behind an open list: a click on it closes the list.
class DropdownBlocker : public Component, public PointerClickHandler {
public:
    Handle<Dropdown> dropdown;
    void onPointerClick(PointerEvent& e) override;
};

}  // namespace engine::ui
