#include "game/placement/PlacementController.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "game/placement/placement_steps.h"
#include "game/placement/placement_screen.h"
#include "game/placement/touch_pad_probe.h"
#include "game/placement/unit_switches.h"

namespace Vexhold {

void PlacementController::disableUnit(engine::Object* unit) { freezeUnit(unit, unitRules()); }

void PlacementController::enableUnit(engine::Object* unit) { activateUnit(unit); }

engine::Object* PlacementController::unitsInRange(const engine::Vec3& position) const {
    return placement::unitNear(*this, position);
}

bool PlacementController::canPlace(const engine::Vec3& position, bool placingGridCell) {
    return placement::canPlaceAt(*this, position, placingGridCell, rowSelected() && coins >= selectedCost());
}

void PlacementController::erasingMode() { placement::toggleEraseMode(*this); }

void PlacementController::clear() { placement::clearField(*this); }

void PlacementController::switchPanelContent(bool statsButtonActive) { placement::switchTabs(*this, statsButtonActive); }

void PlacementController::showHideLeftPanel() { placement::toggleLeftPanel(*this); }

void PlacementController::layOutForLevel() {
    useGrid = levelData && levelData->grid;
    mobile = anActiveTouchPadExists(world());
    if (mobile) placement::useTouchLayout(*this);
    if (levelData) gridSize = 2 * levelData->gridSize;
}

void PlacementController::openOnMapTab() {
    characterStats = true;
    switchPanelContent(false);
    if (engine::Object* p = characterStatsPanel.get()) p->setActive(false);
    if (engine::Object* p = topDownMapPanel.get()) p->setActive(true);
    setStats(0);
}

void PlacementController::showGrid() {
    if (mobile) {
        showHideLeftPanel();
        return;
    }
    if (auto* t = gridButtonText.get()) t->text = t->text == "Grid Layout" ? "Default 3D Layout" : "Grid Layout";
    if (auto* g = grid.get()) g->setBool("show", !g->getBool("show"));
}

engine::Sequence PlacementController::battleUI() {
    if (auto* panel = leftPanelAnimator.get(); panel && !panel->getBool("hide panel")) panel->setBool("hide panel", true);
    if (auto* g = grid.get()) g->setBool("show", false);
    co_await engine::waitSeconds(0.5);
    if (auto* panel = leftPanelAnimator.get()) panel->object().setActive(false);
    if (auto* b = buttonsAnimator.get()) b->setBool("hide", true);
    if (auto* g = gamePanel.get()) g->setBool("show", true);
}

float PlacementController::BattleStatus() const {
    const float k = static_cast<float>(world().countWithTag("Knight"));
    const float e = static_cast<float>(world().countWithTag("Enemy"));
    return k / (k + e);
}

void PlacementController::endGame() {
    if (engine::Object* themes = world().find("Sound Themes"))
        if (auto* music = themes->getComponent<engine::AudioSource>()) music->setEnabled(false);
    if (battleStarted) battleEnding();
    battleStarted = false;
    if (auto* g = gamePanel.get()) g->setBool("show", false);
}

void PlacementController::setSpeed() {
    auto* dd = speedSetting.get();
    if (!dd) return;
    float& timeScale = world().clock().timeScale;
    placement::timeScaleOfSpeed(dd->value(), timeScale);
    engine::Audio::setVolume(timeScale == 0 ? 0.f : 1.f);
}

PlacementController* PlacementController::find(const engine::World& w, UnitRules::Mode mode, bool includeInactive) {
    for (PlacementController* s : w.findObjectsOfType<PlacementController>(includeInactive))
        if (s->mode() == mode) return s;
    return nullptr;
}

}  // namespace Vexhold
