#pragma once
// What the campaign and the sandbox placement controllers do alike, written once over the
// controller `C` and its roster rows. A controller has the placement screen's fields
// (the tabs, the stats texts, the side panel, the erase button, the preview) under the
// same names; each calls these from its own methods, which the scenes bind by name.
#include <memory>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/content/content.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/effects.h"
#include "engine/ui/event_system.h"
#include "game/placement/placement_rules.h"
#include "game/placement/placement_screen.h"

namespace Vexhold::placement {

// The roster row at `index`, or null when the number names no row.
template <class Row>
const Row* rowAt(const std::vector<Row>& rows, int index) {
    if (index < 0 || index >= static_cast<int>(rows.size())) return nullptr;
    return &rows[static_cast<size_t>(index)];
}

// The row's button is outlined alone, erase mode ends and the preview and stats follow.
template <class C, class Row>
void selectRow(C& c, std::vector<Row>& rows, int index) {
    if (!rowAt(rows, index)) return;
    for (Row& r : rows)
        if (engine::Object* b = r.button.get())
            if (auto* o = b->getComponent<engine::ui::Outline>()) o->setEnabled(false);
    if (engine::Object* b = rows[static_cast<size_t>(index)].button.get())
        if (auto* o = b->getComponent<engine::ui::Outline>()) o->setEnabled(true);
    c.erasing = false;
    c.selected = index;
    if (!c.mobile) c.changeDemo();
    if (auto* e = c.eraseButton.get()) e->color = engine::Color::white();
    c.setStats(index);
}

// The stats texts show `unit`; no template leaves them.
template <class C>
void showUnitStats(C& c, const std::shared_ptr<const engine::Template>& unit) {
    if (!unit) return;
    showStats(*unit, {c.statsName.get(), c.statsDamage.get(), c.statsHealth.get(), c.statsRange.get(), c.statsSpeed.get()});
}

// The stats tab (true) or the map tab becomes the chosen one; choosing the chosen tab
// changes nothing.
template <class C>
void switchTabs(C& c, bool statsButtonActive) {
    if (statsButtonActive == c.characterStats) return;
    colourTabs(statsButtonActive, c.statsButton.get(), c.topDownButton.get(),
               c.levelData ? c.levelData->selectedPanelColor : engine::Color::white());
    c.characterStats = !c.characterStats;
    if (engine::Object* p = c.characterStatsPanel.get()) p->setActive(!p->activeSelf());
    if (engine::Object* p = c.topDownMapPanel.get()) p->setActive(!p->activeSelf());
}

// The side panel slides in or out; on touch the grid follows it, with a pointer the
// preview comes back with the panel.
template <class C>
void toggleLeftPanel(C& c) {
    auto* panel = c.leftPanelAnimator.get();
    if (!panel) return;
    const bool hidden = !panel->getBool("hide panel");
    panel->setBool("hide panel", hidden);
    if (c.mobile) {
        if (auto* g = c.grid.get()) g->setBool("show", !hidden);
        return;
    }
    if (!hidden) c.changeDemo();
}

// The placement checks in their order; `enoughCoins` says a row is chosen and paid for.
template <class C>
bool canPlaceAt(C& c, const engine::Vec3& position, bool placingGridCell, bool enoughCoins) {
    PlaceQuestions q;
    q.unitTooClose = [&] { return c.unitsInRange(position) != nullptr; };
    q.enoughCoins = [=] { return enoughCoins; };
    q.insideGrid = [&] { return c.withinGrid(position); };
    q.fromGridCell = placingGridCell;
    q.pointerOverInterface = [] { return engine::ui::isPointerOverUI(); };
    q.withinCameraRange = [&] {
        engine::Camera* cam = engine::Camera::main();
        return cam && c.levelData && engine::distance(cam->object().position(), position) <= c.levelData->placeRange;
    };
    return canPlaceInOrder(q);
}

// The unit standing within the level's check range of `position`, other than the preview.
template <class C>
engine::Object* unitNear(const C& c, const engine::Vec3& position) {
    return unitWithin(c.world(), position, c.levelData ? c.levelData->checkRange : 0.f, c.currentDemoCharacter.get());
}

// Every placed unit is erased (their coins come back) and the camera shakes.
template <class C>
void clearField(C& c) {
    const auto units = c.placedUnits;
    for (const auto& h : units)
        if (engine::Object* u = h.get()) c.eraseUnit(u->position(), true, false);
    c.placedUnits.clear();
    if (auto* a = c.cameraAnimator.get()) a->setTrigger("shake");
}

// The start of the placement frame with a pointer: holding `eraseKey` erases until it is
// let go. False when the rest of the placement frame is skipped: touch play, no level
// data, or the side panel hidden (the preview goes while it is).
template <class C>
bool placementFrameStart(C& c, const char* eraseKey) {
    if (c.mobile || !c.levelData) return false;
    if (auto* panel = c.leftPanelAnimator.get(); panel && panel->object().activeInHierarchy() && panel->getBool("hide panel")) {
        if (engine::Object* p = c.currentDemoCharacter.get()) c.world().destroy(*p);
        c.currentDemoCharacter = {};
        return false;
    }
    engine::Input& in = engine::input();
    if (in.getKeyDown(eraseKey) && !c.erasing) {
        c.erasingUsingKey = !c.erasingUsingKey;
        c.erasingMode();
    } else if (in.getKeyUp(eraseKey) && c.erasingUsingKey) {
        c.erasingUsingKey = false;
        c.erasingMode();
    }
    return true;
}

// A unit of `unit` stands at `position` in the placement state, turned to the
// controller's facing, greets the player and is paid for with `cost` coins.
template <class C>
engine::Object& standPlacedUnit(C& c, const engine::Template& unit, const engine::Vec3& position, int cost) {
    engine::Object& placed = engine::instantiate(unit, position, engine::Quat(1, 0, 0, 0));
    if (engine::Object* tile = placed.findChild("Indicator(Clone)")) c.world().destroy(*tile);
    if (engine::Object* hello = placed.findChild("SoundHello"))
        if (auto* s = hello->getComponent<engine::AudioSource>()) s->play();
    c.disableUnit(&placed);
    c.updateRotation(&placed);
    c.placedUnits.emplace_back(placed);
    c.coins -= cost;
    return placed;
}

// Erase mode toggles: on, the preview becomes a tile in the remove colour and the erase
// button takes its colour; off, the preview and the button's first colour come back.
template <class C>
void toggleEraseMode(C& c) {
    c.erasing = !c.erasing;
    if (!c.erasing) {
        c.changeDemo();
        if (auto* e = c.eraseButton.get()) e->color = c.eraseStartColor;
        return;
    }
    const engine::Color removeColor = c.levelData ? c.levelData->removeColor : engine::Color::white();
    c.currentDemoCharacter = previewToEraseTile(
        c.currentDemoCharacter.get(), removeColor,
        [&c](engine::Object* t, const engine::Color& col) { recolourTile(t, col, c.erasing); },
        [&c](const engine::Color& col) { return makeTile(c.indicator.get(), col, c.erasing); });
    if (auto* e = c.eraseButton.get()) e->color = c.levelData ? c.levelData->eraseButtonColor : engine::Color::white();
}

// Touch play lays the screen out for cells: the grid is on and shown, its button names
// the way back, and there is no erase button.
template <class C>
void useTouchLayout(C& c) {
    c.useGrid = true;
    if (auto* t = c.gridButtonText.get()) t->text = "3D view";
    if (auto* g = c.grid.get()) g->setBool("show", true);
    if (auto* e = c.eraseButton.get()) e->object().setActive(false);
}

}  // namespace Vexhold::placement
