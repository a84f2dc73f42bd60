#pragma once
// The pieces of the placement screen that every placement controller shows the same way:
// the ground point under the pointer, the translucent preview unit with its indicator
// tile, the unit stats and the two tabs, and the battle bar and speed choice of the battle.
// The campaign and the sandbox controllers call these with their own rows and fields.
#include <functional>

#include "engine/content/content.h"
#include "engine/core/math.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Vexhold {
class LevelData;
}

namespace Vexhold::placement {

// The point of the battle ground under the pointer, snapped to cell centres while the
// snapping key is held or the grid is on. False when the pointer is off the ground (no
// hit, another tag) or over the interface. Shows the preview on the ground, hides it off.
bool pointerOnBattleGround(const LevelData* data, bool useGrid, engine::Object* preview, engine::Vec3& out);

// A new indicator tile in `color` (scaled flat); erase mode takes its first child away.
engine::Object* makeTile(const engine::Template* indicator, const engine::Color& color, bool erasing);
void recolourTile(engine::Object* tile, const engine::Color& color, bool erasing);
// Colours the preview's tile ("Indicator(Clone)").
void colourPreviewTile(engine::Object* preview, const engine::Color& color);

// The preview: a translucent, frozen copy of `unit` named "demo" and tagged "Untagged",
// with an indicator tile in `tileColor` as its child. `freeze` puts it in the placement
// state; `newTile` makes a tile.
engine::Object* makePreview(const engine::Template& unit, float alpha, const engine::Color& tileColor,
                            const std::function<void(engine::Object*)>& freeze,
                            const std::function<engine::Object*(const engine::Color&)>& newTile);
// Erase mode's preview: the preview's tile alone, recoloured, or a new tile.
engine::Object* previewToEraseTile(engine::Object* preview, const engine::Color& removeColor,
                                   const std::function<void(engine::Object*, const engine::Color&)>& recolour,
                                   const std::function<engine::Object*(const engine::Color&)>& newTile);
// A preview whose root animator was started is put back to standing.
void settlePreviewAnimators(engine::Object* preview);

struct StatsTexts {
    engine::ui::Text *name = nullptr, *damage = nullptr, *health = nullptr, *range = nullptr, *speed = nullptr;
};
// A unit template's name, damage, health, range (stopping distance) and speed.
void showStats(const engine::Template& unit, const StatsTexts& texts);
// The stats tab (true) or the map tab coloured as the chosen one.
void colourTabs(bool statsChosen, engine::ui::Image* statsButton, engine::ui::Image* topDownButton,
                const engine::Color& tabColor);

// The battle bar gliding toward the Knight share `share` at `rate` per second without
// overshooting; a share that is not a number leaves it.
float glideToward(float fill, float share, float dt, float rate = 0.1f);
// Between battles: the bar drains with no Knight, fills with no Enemy, at 0.5 per second.
float drainOrFill(float fill, size_t knights, size_t enemies, float dt);
// The time scale of a speed choice (0 pause, 0.5, 1, 1.5, 2); false for other choices.
bool timeScaleOfSpeed(int choice, float& timeScale);

}  // namespace Vexhold::placement
