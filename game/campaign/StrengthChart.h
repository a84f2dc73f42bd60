#pragma once
// The result panels' chart: both sides' strength over the battle, one point per second
// of game time, as two lines over a light grid, with the units each side lost.
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/campaign/BattleHistory.h"

namespace Vexhold {

class StrengthChart : public engine::ui::Graphic {
public:
    engine::Color knightColor{0.85f, 0.2f, 0.2f, 1};
    engine::Color enemyColor{0.25f, 0.45f, 0.95f, 1};
    engine::Color gridColor{1, 1, 1, 0.18f};
    float lineWidth = 5;
    int gridLines = 4;
    engine::Handle<engine::ui::Text> txtKnightsLost;
    engine::Handle<engine::ui::Text> txtEnemiesLost;
    engine::Handle<engine::ui::Text> txtDuration;

    // The history drawn: the scene controller's, or one given (tests).
    const BattleHistory* history() const;
    void setHistory(const BattleHistory* h) { override_ = h; }

    void update() override;
    static void reflect(engine::TypeBuilder<StrengthChart>& t);

protected:
    void populateMesh(engine::ui::UiMesh& mesh, const engine::ui::MeshContext& ctx) override;

private:
    const BattleHistory* override_ = nullptr;
};

// A straight stroke of the given width between two local points, as one quad.
void addStroke(engine::ui::UiMesh& mesh, engine::Vec2 a, engine::Vec2 b, float width, const engine::Color& c);

}  // namespace Vexhold
