#include "game/placement/placement_screen.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/nav/nav_agent.h"
#include "engine/render/mesh_renderer.h"
#include "game/battle/Unit.h"
#include "game/placement/placement_rules.h"
#include "game/placement/placement_visuals.h"
#include "game/data/LevelData.h"

namespace Vexhold::placement {

using engine::Object;
using engine::Vec3;

namespace {

constexpr const char* kIndicatorName = "Indicator(Clone)";

// Tiles and previews go from the world they stand in (one of no world is left alone, as
// World::destroy leaves it).
void destroyInItsWorld(Object& o) {
    if (engine::World* w = o.world()) w->destroy(o);
}

std::string statText(float v) { return fmt::format("{}", v); }

void setText(engine::ui::Text* t, const std::string& s) {
    if (t) t->text = s;
}

void colourTab(engine::ui::Image* button, const engine::Color& fill, const engine::Color& label) {
    if (!button) return;
    button->color = fill;
    if (auto* t = button->object().getComponentInChildren<engine::ui::Text>(true)) t->color = label;
}

}  // namespace

bool pointerOnBattleGround(const LevelData* data, bool useGrid, Object* preview, Vec3& out) {
    const std::optional<Vec3> hit = groundUnderPointer();
    if (!hit) {
        if (preview && preview->activeSelf()) preview->setActive(false);
        out = {0, 0, 0};
        return false;
    }
    if (preview && !preview->activeSelf()) preview->setActive(true);
    const bool snapping = data && !data->snappingKey.empty() && engine::Input::isKeyName(data->snappingKey) &&
                          engine::input().getKey(data->snappingKey);
    out = (snapping || useGrid) ? snapToCellCentre(*hit) : *hit;
    return true;
}

Object* makeTile(const engine::Template* indicator, const engine::Color& color, bool erasing) {
    if (!indicator || !indicator->root) return nullptr;
    Object& tile = engine::instantiate(*indicator);
    tile.setLocalScale({2, 0.1f, 2});
    paintWithFade(tile, color);
    if (erasing && tile.childCount() > 0) destroyInItsWorld(*tile.child(0));
    return &tile;
}

void recolourTile(Object* tile, const engine::Color& color, bool erasing) {
    if (!tile) return;
    paintWithFade(*tile, color);
    if (erasing && tile->childCount() > 0) destroyInItsWorld(*tile->child(0));
}

void colourPreviewTile(Object* preview, const engine::Color& color) {
    if (!preview) return;
    if (Object* tile = preview->findChild(kIndicatorName))
        for (auto* r : tile->getComponentsInChildren<engine::MeshRenderer>(true)) r->setColor(color);
}

Object* makePreview(const engine::Template& unit, float alpha, const engine::Color& tileColor,
                    const std::function<void(Object*)>& freeze,
                    const std::function<Object*(const engine::Color&)>& newTile) {
    if (!unit.root) return nullptr;
    Object& demo = engine::instantiate(unit);
    demo.setName("demo");
    demo.setTag("Untagged");
    freeze(&demo);
    makeTranslucent(demo, alpha);
    engine::log::info("Create Indicator");
    if (Object* tile = demo.findChild(kIndicatorName)) {
        paintWithFade(*tile, tileColor);
    } else if (Object* fresh = newTile(tileColor)) {
        const Vec3 p = fresh->localPosition(), s = fresh->localScale();
        const engine::Quat q = fresh->localRotation();
        fresh->setParent(&demo, false);
        fresh->setLocalPosition(p);
        fresh->setLocalRotation(q);
        fresh->setLocalScale(s);
    }
    return &demo;
}

Object* previewToEraseTile(Object* preview, const engine::Color& removeColor,
                           const std::function<void(Object*, const engine::Color&)>& recolour,
                           const std::function<Object*(const engine::Color&)>& newTile) {
    if (Object* tile = preview ? preview->findChild(kIndicatorName) : nullptr) {
        recolour(tile, removeColor);
        tile->setParent(nullptr, true);
        destroyInItsWorld(*preview);
        return tile;
    }
    if (preview) destroyInItsWorld(*preview);
    return newTile(removeColor);
}

void settlePreviewAnimators(Object* preview) {
    if (!preview || !preview->activeInHierarchy()) return;
    auto* root = preview->getComponent<engine::anim::Animator>();
    if (root && root->getBool("Start"))
        for (auto* a : preview->getComponentsInChildren<engine::anim::Animator>(true)) a->setBool("Start", false);
}

void showStats(const engine::Template& unit, const StatsTexts& texts) {
    if (!unit.root) return;
    const Object& root = *unit.root;
    setText(texts.name, unit.name());
    if (const Unit* u = root.getComponent<Unit>()) {
        setText(texts.damage, statText(u->damage));
        setText(texts.health, statText(u->lives));
    }
    if (const auto* agent = root.getComponent<engine::NavMeshAgent>()) {
        setText(texts.range, statText(agent->stoppingDistance));
        setText(texts.speed, statText(agent->speed));
    }
}

void colourTabs(bool statsChosen, engine::ui::Image* statsButton, engine::ui::Image* topDownButton,
                const engine::Color& tabColor) {
    // The chosen tab is filled with the tab colour and labelled white; the other is white.
    const engine::Color white = engine::Color::white();
    colourTab(statsButton, statsChosen ? tabColor : white, statsChosen ? white : tabColor);
    colourTab(topDownButton, statsChosen ? white : tabColor, statsChosen ? tabColor : white);
}

float glideToward(float fill, float share, float dt, float rate) {
    if (std::isnan(share)) return fill;
    if (fill < share) return std::min(share, fill + dt * rate);
    if (fill > share) return std::max(share, fill - dt * rate);
    return fill;
}

float drainOrFill(float fill, size_t knights, size_t enemies, float dt) {
    if (knights == 0) fill -= dt * 0.5f;
    else if (enemies == 0) fill += dt * 0.5f;
    return std::clamp(fill, 0.f, 1.f);
}

bool timeScaleOfSpeed(int choice, float& timeScale) {
    static constexpr float scales[] = {0, 0.5f, 1, 1.5f, 2};
    if (choice < 0 || choice >= 5) return false;
    timeScale = scales[choice];
    return true;
}

}  // namespace Vexhold::placement
