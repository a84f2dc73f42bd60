// Placing, erasing and turning units of both sides: the preview that follows the pointer,
// one unit per press on the half the press lands on, the side switch, the erase mode
// and clearing the field.
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "game/camera/CamController.h"
#include "game/placement/placement_rules.h"
#include "game/placement/placement_steps.h"
#include "game/sandbox/CharacterPlacement_SB.h"
#include "game/sandbox/sandbox_rules.h"

namespace Vexhold {

using engine::Object;
using engine::Vec3;

namespace {

// Returns a reference to the row's own pointer, so it must not outlive the row. It may be null
// when the row has no unit for that side; callers test for that.
const std::shared_ptr<const engine::Template>& sideTemplate(const TroopSB& row, bool knights) {
    return knights ? row.deployableKnights : row.deployableEnemies;
}

}  // namespace

Vec3 CharacterPlacement_SB::getPosition() {
    Vec3 p;
    placement::pointerOnBattleGround(levelData.get(), useGrid, currentDemoCharacter.get(), p);
    return p;
}

bool CharacterPlacement_SB::withinGrid(const Vec3& position) const {
    if (!useGrid) return true;
    // With gridCenter at x = 30, as awake sets it, the second square is centred at x = -30.
    if (placement::Grid{gridSize, gridCenter}.contains(position)) return true;
    // Touch play places both sides through cells: the blue half has its own square, the
    // red one mirrored across x = 0.
    return mobile && placement::Grid{gridSize, {-gridCenter.x, gridCenter.y, gridCenter.z}}.contains(position);
}

void CharacterPlacement_SB::placeUnit(const Vec3& position, bool placingGridCell, bool _isKnight) {
    engine::log::info(std::string("Place Unit : ") + (_isKnight ? "Knight" : "Enemy"));
    if (!canPlace(position, placingGridCell)) return;
    const TroopSB* row = selectedTroop();
    if (!row) return;
    const auto& unitTemplate = sideTemplate(*row, _isKnight);
    // The template checks come before standPlacedUnit, so a row without a unit for this side
    // leaves the field as it was.
    if (!unitTemplate || !unitTemplate->root) return;
    placement::standPlacedUnit(*this, *unitTemplate, position, row->troopCosts);
    showCoins();
}

void CharacterPlacement_SB::eraseUnit(const Vec3& position, bool clearing, bool erasingGridCell) {
    Object* u = unitsInRange(position);
    if (!u) return;
    if (u->name().size() <= 7) return;
    if (!clearing && !erasingGridCell && engine::ui::isPointerOverUI()) return;
    if (!clearing) std::erase_if(placedUnits, [u](const engine::Handle<Object>& h) { return h.get() == u; });
    const int row = unitIndex(u);
    world().destroy(*u);
    if (row >= 0 && row < static_cast<int>(TroopSBs.size())) coins += TroopSBs[static_cast<size_t>(row)].troopCosts;
    showCoins();
}

// Compares the template part of the unit's name with both templates of a row, so either side's
// unit leads to the same index. The first match wins; a null unit or an unknown name gives 0, the
// same value as the first row.
int CharacterPlacement_SB::unitIndex(const Object* unit) const {
    if (!unit) return 0;
    const std::string name = placement::templateNameOf(unit->name());
    for (size_t i = 0; i < TroopSBs.size(); ++i) {
        const TroopSB& row = TroopSBs[i];
        if ((row.deployableKnights && row.deployableKnights->name() == name) ||
            (row.deployableEnemies && row.deployableEnemies->name() == name))
            return static_cast<int>(i);
    }
    return 0;
}

void CharacterPlacement_SB::updateRotation(Object* unit) {
    if (!unit) return;
    const Vec3 e = unit->localEulerAngles();
    // The side comes from the unit's own tag, not from the switch, so turning a unit that already
    // stands does not depend on the side being placed. The x and z angles are kept.
    unit->setLocalEulerAngles({e.x, sandbox::facingOf(unit->tag() == "Knight", rotation), e.z});
}

void CharacterPlacement_SB::changeDemo() {
    if (Object* old = currentDemoCharacter.get()) world().destroy(*old);
    currentDemoCharacter = {};
    const TroopSB* row = selectedTroop();
    if (!row || !levelData) return;
    // The preview shows the unit of the side the switch names (the Knight-side one when
    // the row has no Enemy-side template).
    const auto& side = sideTemplate(*row, placingKnights);
    const auto& unitTemplate = side ? side : row->deployableKnights;
    if (!unitTemplate) return;
    Object* demo = placement::makePreview(
        *unitTemplate, levelData->demoCharacterAlpha, levelData->tileColor, [this](Object* o) { disableUnit(o); },
        [this](const engine::Color& c) { return placement::makeTile(indicator.get(), c, erasing); });
    if (!demo) return;
    currentDemoCharacter = *demo;
    const Vec3 e = demo->localEulerAngles();
    demo->setLocalEulerAngles({e.x, sandbox::facingOf(placingKnights, rotation), e.z});
}

void CharacterPlacement_SB::gridClick(int clickedIndex, Object*) {
    const placement::Grid g{gridSize, gridCenter};
    engine::physics::RaycastHit hit;
    // A ray straight down from the cell's probe point finds the ground there; without a hit the
    // world origin is used, and placeUnit still puts that point through canPlace.
    const Vec3 at = engine::physics::raycast(g.probePoint(clickedIndex), {0, -1, 0}, hit) ? hit.point : Vec3{0, 0, 0};
    placeUnit(at, true, true);
}

void CharacterPlacement_SB::setPlacingSide(bool knights) {
    const bool changed = knights != placingKnights;
    placingKnights = knights;
    if (auto* t = sideSwitchText.get()) t->text = knights ? "Placing: Red" : "Placing: Blue";
    if (auto* img = sideSwitchImage.get()) img->color = knights ? redSideColor : blueSideColor;
    // changeDemo destroys the old preview, so a raw pointer to it is dead after this call.
    if (changed && !erasing && !mobile && currentDemoCharacter) changeDemo();
}

void CharacterPlacement_SB::btnSwitchSide() {
    setPlacingSide(!placingKnights);
    const engine::Handle<Object>& view = placingKnights ? redView : blueView;
    Object* cam = NomalCamera.get();
    // The side has already flipped by now; without a camera or a wired view just the camera move
    // is skipped.
    if (!cam || !view) return;
    cam->setPositionAndRotation(view->position(), view->rotation());
    // The free camera turns on from the new facing.
    if (auto* free = cam->getComponent<CamController>()) {
        const Vec3 e = cam->eulerAngles();
        free->rotationX = e.x;
        free->rotationY = e.y;
    }
}

void CharacterPlacement_SB::Ek_OnUpdate_Click_To_PlaceUnit() {
    Object* preview = currentDemoCharacter.get();
    if (!preview) return;
    const Vec3 p = getPosition();
    preview->setPosition(p);
    engine::Input& in = engine::input();
    if (erasing) {
        // This is true for as long as the button is held, so dragging erases one unit after
        // another.
        if (in.getMouseButton(0) || erasingUsingKey) eraseUnit(p, false, false);
    } else {
        if (in.getMouseButtonDown(1)) {
            // Turns add up across clicks: with a step of 45, three right clicks add 135.
            rotation += levelData->rotationStep;
            const Vec3 e = preview->localEulerAngles();
            preview->setLocalEulerAngles({e.x, sandbox::facingOf(placingKnights, rotation), e.z});
        }
        // None belongs to neither side: the switch then keeps its side, a press places nothing and
        // the tile shows as invalid.
        const sandbox::Half half = sandbox::halfOf(p);
        // The switch follows the half under the pointer, so the preview shows the side a
        // press there places.
        if (half != sandbox::Half::None && (half == sandbox::Half::Knight) != placingKnights)
            setPlacingSide(half == sandbox::Half::Knight);
        bool pressDone = false;
        if (in.getMouseButton(0)) {
            if (sandbox::pressIgnoredAt(p)) {
                // An ignored press leaves the latch below set, so dragging on to an accepted spot
                // with the button still held can place a unit.
                pressDone = true;
            } else if (isSoundClick_Unit_Enable) {
                // This flag is the latch behind one unit per press: it is cleared before the
                // attempt, even one that canPlace refuses, and set again when the button is
                // released.
                isSoundClick_Unit_Enable = false;
                if (half == sandbox::Half::Knight) placeUnit(p, false, true);
                if (half == sandbox::Half::Enemy) placeUnit(p, false, false);
            }
        }
        if (!pressDone) {
            if (in.getMouseButtonUp(0)) isSoundClick_Unit_Enable = true;
            // Fetched again because setPlacingSide may have replaced the preview since the top of
            // this method.
            preview = currentDemoCharacter.get();
            const TroopSB* row = selectedTroop();
            const bool sideHasUnit = row && sideTemplate(*row, half != sandbox::Half::Enemy);
            engine::Camera* cam = engine::Camera::main();
            // Computed after the press was handled, so a unit placed in this frame already counts
            // as in the way and the tile turns invalid over it. The range is measured from the
            // camera, not from the middle of the field.
            const bool valid = half != sandbox::Half::None && sideHasUnit && !unitsInRange(p) && coins >= selectedCost() &&
                               cam && engine::distance(cam->object().position(), p) <= levelData->placeRange &&
                               withinGrid(p);
            placement::colourPreviewTile(preview, valid ? levelData->tileColor : levelData->invalidPosition);
        }
    }
    placement::settlePreviewAnimators(currentDemoCharacter.get());
}

}  // namespace Vexhold
