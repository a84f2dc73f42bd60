// The result panels' chart: one stroke per second between samples for each side, scaled
// to the larger army, and the losses it reports.
#include <gtest/gtest.h>

#include "engine/ui/rect_transform.h"
#include "game/campaign/StrengthChart.h"
#include "tests/support/test_world.h"

using namespace Vexhold;

namespace {

class Chart : public testing_support::WorldTest {
protected:
    Chart() {
        engine::Object& o = world.createObject("Chart");
        chart = &o.addComponent<StrengthChart>();
        auto& rt = engine::ui::requireRect(o);
        rt.sizeDelta = {200, 100};
        chart->gridLines = 0;
        chart->lineWidth = 2;
        chart->txtKnightsLost = &world.createObject("K").addComponent<engine::ui::Text>();
        chart->txtEnemiesLost = &world.createObject("E").addComponent<engine::ui::Text>();
        chart->setHistory(&history);
    }
    engine::ui::UiMesh mesh() {
        engine::ui::UiMesh m;
        chart->buildMesh(m, {1});
        return m;
    }
    BattleHistory history;
    StrengthChart* chart = nullptr;
};

TEST_F(Chart, DrawsBothSidesScaledToTheLargerArmy) {
    history.sample(4, 8);
    history.advance(1, 3, 6);
    history.advance(1, 2, 0);
    const engine::ui::UiMesh m = mesh();
    ASSERT_EQ(m.quads.size(), 1u + 2 + 2);  // the backdrop, then two strokes a side
    // The enemies' first stroke starts at the top (8 is the largest), the last ends at the bottom.
    const engine::ui::UiQuad& firstEnemy = m.quads[1];
    const engine::ui::UiQuad& lastEnemy = m.quads[2];
    const float top = 50 - chart->lineWidth, bottom = -50 + chart->lineWidth;
    EXPECT_NEAR((firstEnemy.pos[0].y + firstEnemy.pos[3].y) / 2, top, 1.5f);
    EXPECT_NEAR((lastEnemy.pos[1].y + lastEnemy.pos[2].y) / 2, bottom, 1.5f);
    EXPECT_EQ(m.quads[1].color, chart->enemyColor);
    EXPECT_EQ(m.quads[3].color, chart->knightColor);
    frames(1);
    EXPECT_EQ(chart->txtKnightsLost->text, "Knights lost: 2 of 4");
    EXPECT_EQ(chart->txtEnemiesLost->text, "Enemies lost: 8 of 8");
}

TEST_F(Chart, ABattleWithoutSamplesDrawsOnlyTheBackdrop) {
    EXPECT_EQ(mesh().quads.size(), 1u);
    history.sample(3, 3);  // one sample: a flat line across
    EXPECT_EQ(mesh().quads.size(), 3u);
}

}  // namespace
