#pragma once
// The fields every placement controller has under the same names: the placement screen
// the scene wires to it and the state of placing. The scenes bind them by name, and
// reflectScreen registers them (with the methods the screen's buttons call) for a
// controller type.
#include <memory>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/content/content.h"
#include "engine/content/registry.h"
#include "engine/core/math.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/data/LevelData.h"

namespace Vexhold::placement {

struct ScreenFields {
    // Scene wiring.
    engine::Handle<engine::anim::Animator> leftPanelAnimator;
    engine::Handle<engine::anim::Animator> buttonsAnimator;
    engine::Handle<engine::anim::Animator> gamePanel;
    engine::Handle<engine::anim::Animator> grid;
    engine::Handle<engine::anim::Animator> cameraAnimator;
    engine::Handle<engine::Object> characterPanel;  // the roster buttons are its only children
    std::shared_ptr<const engine::Template> button;
    std::shared_ptr<const engine::Template> indicator;
    engine::Handle<engine::Object> characterStatsPanel;
    engine::Handle<engine::Object> topDownMapPanel;
    engine::Handle<engine::ui::Image> eraseButton;
    engine::Handle<engine::ui::Image> statsButton;
    engine::Handle<engine::ui::Image> topDownButton;
    engine::Handle<engine::ui::Image> battleIndicator;
    engine::Handle<engine::ui::Text> statsName, statsDamage, statsHealth, statsRange, statsSpeed;
    engine::Handle<engine::ui::Text> gridButtonText;
    engine::Handle<engine::ui::Dropdown> speedSetting;
    engine::Handle<engine::Object> gridPanel;

    // Filled by the code.
    int selected = 0;
    engine::Handle<engine::Object> currentDemoCharacter;
    int rotation = -90;
    std::vector<engine::Handle<engine::Object>> placedUnits;
    bool erasing = false;
    engine::Color eraseStartColor;
    int coins = 0;
    bool battleStarted = false;
    bool erasingUsingKey = false;
    // Shared with every scene that loads it: read only. What one screen changes of it
    // lives in the fields beside it (useGrid).
    std::shared_ptr<const LevelData> levelData;
    // Placing by the cells of the grid: the level data's `grid`, or always in touch play.
    bool useGrid = false;
    bool characterStats = false;
    bool mobile = false;
    int gridSize = 0;
    bool isSoundClick_Unit_Enable = true;
    engine::Handle<engine::Object> NomalCamera;
    engine::Handle<engine::Object> Mobile_Manager;
    std::vector<std::shared_ptr<const engine::Template>> knights;
};

// Registers the wiring and the placing state both controllers show to content, and the
// methods the screen's buttons call. Fields only one controller reflects stay with it.
template <class C>
void reflectScreen(engine::TypeBuilder<C>& t) {
    t.field("leftPanelAnimator", &C::leftPanelAnimator)
        .field("buttonsAnimator", &C::buttonsAnimator)
        .field("gamePanel", &C::gamePanel)
        .field("grid", &C::grid)
        .field("cameraAnimator", &C::cameraAnimator)
        .field("characterPanel", &C::characterPanel)
        .field("button", &C::button)
        .field("indicator", &C::indicator)
        .field("characterStatsPanel", &C::characterStatsPanel)
        .field("topDownMapPanel", &C::topDownMapPanel)
        .field("eraseButton", &C::eraseButton)
        .field("statsButton", &C::statsButton)
        .field("topDownButton", &C::topDownButton)
        .field("battleIndicator", &C::battleIndicator)
        .field("statsName", &C::statsName)
        .field("statsDamage", &C::statsDamage)
        .field("statsHealth", &C::statsHealth)
        .field("statsRange", &C::statsRange)
        .field("statsSpeed", &C::statsSpeed)
        .field("gridButtonText", &C::gridButtonText)
        .field("speedSetting", &C::speedSetting)
        .field("gridPanel", &C::gridPanel)
        .field("levelData", &C::levelData)
        .field("useGrid", &C::useGrid)
        .field("selected", &C::selected)
        .field("rotation", &C::rotation)
        .field("placedUnits", &C::placedUnits)
        .field("erasing", &C::erasing)
        .field("coins", &C::coins)
        .field("battleStarted", &C::battleStarted)
        .field("gridCenter", &C::gridCenter)
        .field("mobile", &C::mobile)
        .field("gridSize", &C::gridSize)
        .field("isSoundClick_Unit_Enable", &C::isSoundClick_Unit_Enable)
        .field("NomalCamera", &C::NomalCamera)
        .field("Mobile_Manager", &C::Mobile_Manager)
        .method("showGrid", &C::showGrid)
        .method("selectTroop", &C::selectTroop)
        .method("switchPanelContent", &C::switchPanelContent)
        .method("showHideLeftPanel", &C::showHideLeftPanel)
        .method("Ek_MoreCoin", &C::Ek_MoreCoin)
        .method("erasingMode", &C::erasingMode)
        .method("clear", &C::clear);
}

}  // namespace Vexhold::placement
