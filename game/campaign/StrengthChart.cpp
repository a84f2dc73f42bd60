#include "game/campaign/StrengthChart.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/content/registry.h"
#include "engine/ui/rect_transform.h"
#include "game/campaign/CharacterPlacement.h"

namespace Vexhold {

using engine::Vec2;

void StrengthChart::reflect(engine::TypeBuilder<StrengthChart>& t) {
    reflectGraphic(t);
    t.field("knightColor", &StrengthChart::knightColor)
        .field("enemyColor", &StrengthChart::enemyColor)
        .field("gridColor", &StrengthChart::gridColor)
        .field("lineWidth", &StrengthChart::lineWidth)
        .field("gridLines", &StrengthChart::gridLines)
        .field("txtKnightsLost", &StrengthChart::txtKnightsLost)
        .field("txtEnemiesLost", &StrengthChart::txtEnemiesLost)
        .field("txtDuration", &StrengthChart::txtDuration);
}

const BattleHistory* StrengthChart::history() const {
    if (override_) return override_;
    CharacterPlacement* cp = CharacterPlacement::instance();
    return cp ? &cp->battleHistory : nullptr;
}

void StrengthChart::update() {
    const BattleHistory* h = history();
    if (!h) return;
    if (txtKnightsLost) txtKnightsLost->text = fmt::format("Knights lost: {} of {}", h->knightsLost(), h->mostKnights);
    if (txtEnemiesLost) txtEnemiesLost->text = fmt::format("Enemies lost: {} of {}", h->enemiesLost(), h->mostEnemies);
    if (txtDuration) {
        const size_t n = h->knights.size();
        const int seconds = n > 1 ? static_cast<int>(n - 1) : 0;
        txtDuration->text = fmt::format("Battle time: {}:{:02}", seconds / 60, seconds % 60);
    }
}

void addStroke(engine::ui::UiMesh& mesh, Vec2 a, Vec2 b, float width, const engine::Color& c) {
    Vec2 d = b - a;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len <= 1e-4f) return;
    // Half the width across the stroke, and half of it along, so that joints overlap.
    const Vec2 along = d * (0.5f * width / len);
    const Vec2 across{-along.y, along.x};
    const Vec2 p = a - along, q = b + along;
    engine::ui::UiQuad quad;
    quad.pos[0] = p + across;
    quad.pos[1] = q + across;
    quad.pos[2] = q - across;
    quad.pos[3] = p - across;
    for (auto& uv : quad.uv) uv = {0, 0};
    quad.color = c;
    mesh.quads.push_back(quad);
}

void StrengthChart::populateMesh(engine::ui::UiMesh& mesh, const engine::ui::MeshContext&) {
    const engine::ui::Rect r = rectTransform().rect();
    const engine::Color tint = drawColor();
    auto mix = [&](engine::Color c) { return engine::Color{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}; };
    mesh.addRect(r, {0, 0, 1, 1}, mix({0, 0, 0, 0.35f}));
    for (int i = 0; i <= gridLines && gridLines > 0; ++i) {
        const float y = r.y + r.height * static_cast<float>(i) / static_cast<float>(gridLines);
        addStroke(mesh, {r.x, y}, {r.x + r.width, y}, 2, mix(gridColor));
    }
    const BattleHistory* h = history();
    if (!h || h->knights.empty()) return;
    const size_t n = h->knights.size();
    const float top = static_cast<float>(std::max(1, h->largest()));
    const float pad = lineWidth;
    auto point = [&](size_t i, int value) {
        const float x = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.5f;
        return Vec2{r.x + pad + x * (r.width - 2 * pad), r.y + pad + (static_cast<float>(value) / top) * (r.height - 2 * pad)};
    };
    auto line = [&](const std::vector<int>& v, const engine::Color& c) {
        if (v.size() == 1) {
            addStroke(mesh, point(0, v[0]) - Vec2{r.width * 0.5f - pad, 0}, point(0, v[0]) + Vec2{r.width * 0.5f - pad, 0},
                      lineWidth, mix(c));
            return;
        }
        for (size_t i = 1; i < v.size(); ++i) addStroke(mesh, point(i - 1, v[i - 1]), point(i, v[i]), lineWidth, mix(c));
    };
    line(h->enemies, enemyColor);
    line(h->knights, knightColor);
}

}  // namespace Vexhold
