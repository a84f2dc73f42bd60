/*
 * Adds the interface's components and assets to the shared registry, each under a fixed text name,
 * and then installs the font loader.
 */
#include "engine/ui/types.h"

#include "engine/content/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/effects.h"
#include "engine/ui/event_system.h"
#include "engine/ui/font.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_demo.h"

namespace engine::ui {

// The strings are lookup keys: an event binding finds its component through registry().find() with
// the name written in content. Changing "Slider" here, for example, makes each binding that still
// says "Slider" fail with "there is no component type", so names in content have to change along
// with these.
void registerTypes() {
    Registry& r = registry();
    r.add<RectTransform>("RectTransform");
    r.add<Canvas>("Canvas");
    r.add<CanvasGroup>("CanvasGroup");
    r.add<Image>("Image");
    r.add<Text>("Text");
    r.add<Sprite>("Sprite");
    r.add<Button>("Button");
    r.add<Dropdown>("Dropdown");
    r.add<DropdownItem>("DropdownItem");
    r.add<DropdownBlocker>("DropdownBlocker");
    r.add<Slider>("Slider");
    r.add<Shadow>("Shadow");
    r.add<Outline>("Outline");
    r.add<RectOffset>("RectOffset");
    r.add<GridLayoutGroup>("GridLayoutGroup");
    r.add<LayoutElement>("LayoutElement");
    r.add<EventSystem>("EventSystem");
    r.add<UiDemo>("UiDemo");
    registerFontLoader();
}

}  // namespace engine::ui
