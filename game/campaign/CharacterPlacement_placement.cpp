// Placing, erasing and turning Knight-side units: the preview that follows the pointer,
// its indicator tile, the erase mode and clearing the field.
#include <fmt/format.h>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/event_system.h"
#include "game/campaign/CharacterPlacement.h"
#include "game/placement/placement_steps.h"
#include "game/placement/placement_visuals.h"
#include "game/services/SoundManager.h"

namespace Vexhold {

using engine::Object;
using engine::Vec3;

namespace {

constexpr const char* kEraseKey = "x";

void showCoins(engine::ui::Text* t, int coins) {
    if (t) t->text = std::to_string(coins);
}

}  // namespace

const Troop* CharacterPlacement::selectedTroop() const { return placement::rowAt(troops, selected); }

// Having no selected row also gives 0, which any purse can pay, so the callers test selectedTroop
// as well.
int CharacterPlacement::selectedCost() const {
    const Troop* t = selectedTroop();
    return t ? t->troopCosts : 0;
}

// Finds the ground under the pointer and, as a side effect, hides the preview while there is none.
// The origin then stands for "no ground", which placementUpdate filters out by asking for x above
// 0.
Vec3 CharacterPlacement::getPosition() {
    Object* preview = currentDemoCharacter.get();
    const std::optional<Vec3> hit = placement::groundUnderPointer();
    if (!hit) {
        if (preview && preview->activeSelf()) preview->setActive(false);
        return {0, 0, 0};
    }
    if (preview && !preview->activeSelf()) preview->setActive(true);
    // The key comes from level data, so its name is checked before the input system is asked about
    // it.
    const bool snapping = levelData && !levelData->snappingKey.empty() && engine::Input::isKeyName(levelData->snappingKey) &&
                          engine::input().getKey(levelData->snappingKey);
    // Grid mode always snaps to a cell centre; free placement does so only while the snapping key
    // is held.
    if (!snapping && !useGrid) return *hit;
    return placement::snapToCellCentre(*hit);
}

// Both a click on the field and loadArmy come through here. A refusal changes nothing and is not
// returned, so a caller that needs to know compares the size of placedUnits.
void CharacterPlacement::placeUnit(const Vec3& position, bool placingGridCell) {
    engine::log::info("Place Unit");
    if (!canPlace(position, placingGridCell)) return;
    const Troop* row = selectedTroop();
    // The template is checked before anything is stood or paid for.
    if (!row || !row->deployableTroops || !row->deployableTroops->root) return;
    placement::standPlacedUnit(*this, *row->deployableTroops, position, row->troopCosts);
    showCoins(coinsText.get(), coins);
    if (useGrid) {
        // The shown picture is what makes the next gridClick on this cell erase instead of place.
        // A position outside the grid has no cell and skips this.
        if (Object* cell = gridCellAt(positionToGridIndex(position)); cell && cell->childCount() > 0) {
            Object* picture = cell->child(0);
            picture->setActive(true);
            if (auto* img = picture->getComponent<engine::ui::Image>()) img->sprite = row->buttonImage;
        }
    }
}

void CharacterPlacement::eraseUnit(const Vec3& position, bool clearing, bool erasingGridCell) {
    Object* u = unitsInRange(position);
    if (!u) return;
    if (u->name().size() <= 7 || u->tag() == "Enemy") return;
    if (!clearing && !erasingGridCell && engine::ui::isPointerOverUI()) return;
    if (!clearing) std::erase_if(placedUnits, [u](const engine::Handle<Object>& h) { return h.get() == u; });
    const int row = unitIndex(u);
    world().destroy(*u);
    if (row >= 0 && row < static_cast<int>(troops.size())) coins += troops[static_cast<size_t>(row)].troopCosts;
    showCoins(coinsText.get(), coins);
    if (useGrid)
        if (Object* cell = gridCellAt(positionToGridIndex(position)); cell && cell->childCount() > 0)
            cell->child(0)->setActive(false);
}

int CharacterPlacement::unitIndex(const Object* unit) const {
    if (!unit) return 0;
    std::vector<std::string> names;
    names.reserve(troops.size());
    // A row without a template still adds an empty name, so the result can be used directly as an
    // index into troops.
    for (const Troop& t : troops) names.push_back(t.deployableTroops ? t.deployableTroops->name() : std::string());
    return placement::rowOfUnit(names, unit->name());
}

void CharacterPlacement::updateRotation(Object* unit) {
    if (!unit) return;
    const Vec3 e = unit->localEulerAngles();
    // Only the turn about the vertical axis is replaced; any tilt the unit has is kept.
    unit->setLocalEulerAngles({e.x, static_cast<float>(rotation), e.z});
}

void CharacterPlacement::changeDemo() {
    if (Object* old = currentDemoCharacter.get()) world().destroy(*old);
    currentDemoCharacter = {};
    const Troop* row = selectedTroop();
    if (!row || !row->deployableTroops || !row->deployableTroops->root) return;
    Object* demo = placement::makePreview(
        *row->deployableTroops, levelData ? levelData->demoCharacterAlpha : 1.f,
        levelData ? levelData->tileColor : engine::Color::white(), [this](Object* o) { disableUnit(o); },
        [this](const engine::Color& c) { return newTile(c); });
    if (!demo) return;
    currentDemoCharacter = *demo;
    updateRotation(demo);
}

// Works out the tint without asking canPlace, so a new placement rule must be added here too if
// the colour is to show it.
engine::Color CharacterPlacement::selectedTileColor(const Vec3& p) {
    engine::Camera* cam = engine::Camera::main();
    const bool valid = p.x >= 0 && !unitsInRange(p) && selectedTroop() && coins >= selectedCost() && cam &&
                       engine::distance(cam->object().position(), p) <= levelData->placeRange && withinGrid(p);
    return valid ? levelData->tileColor : levelData->invalidPosition;
}

// Moves the preview to the pointer, then erases or places there. Without a preview neither
// happens.
void CharacterPlacement::placementUpdate() {
    if (!placement::placementFrameStart(*this, kEraseKey)) return;
    engine::Input& in = engine::input();
    Object* preview = currentDemoCharacter.get();
    if (!preview) return;
    const Vec3 p = getPosition();
    preview->setPosition(p);
    if (erasing) {
        // The test is for a held button, so dragging erases one unit after another; the erase key
        // works without a click.
        if (in.getMouseButton(0) || erasingUsingKey) eraseUnit(p, false, false);
    } else {
        if (in.getMouseButtonDown(1)) {
            // The step is added on every press and not wrapped here: steps of 90 give 90, 180,
            // 270, 360.
            rotation += levelData->rotationStep;
            updateRotation(preview);
        }
        // Holding the button places units along the drag, with canPlace refusing the spots that do
        // not qualify.
        if (in.getMouseButton(0) && p.x > 0) {
            engine::log::info("click pos = " + engine::toString(p));
            if (p.z < -25) return;
            // The flag allows one sound per press, since it is set again only on release;
            // otherwise a held button would start the sound every frame.
            if (isSoundClick_Unit_Enable) {
                isSoundClick_Unit_Enable = false;
                engine::log::info("play sound unit");
                if (SoundManager* s = SoundManager::instance()) s->soundDoubeClick();
            }
            placeUnit(p, false);
        }
        if (in.getMouseButtonUp(0)) isSoundClick_Unit_Enable = true;
        // Runs after placing, so the tile already reflects the coins just spent and the unit now
        // standing there.
        placement::colourPreviewTile(preview, selectedTileColor(p));
    }
    placement::settlePreviewAnimators(currentDemoCharacter.get());
}

}  // namespace Vexhold
