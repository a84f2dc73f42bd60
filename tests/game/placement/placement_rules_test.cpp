// The shared placement rules: grid size and centre, cell/position conversions with their
// rounding, containment, the border posts, the panel layout, snapping, the order of the
// placement questions and picking a unit's roster row by its name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/placement/placement_rules.h"

using namespace Vexhold::placement;
using engine::Vec3;

namespace {

const Grid kTen = Grid::mirroredFrom({-20, 0, 0}, 5);  // G = 10 around (20, 0, 0)

TEST(PlacementGrid, SizeIsTwiceTheLevelsAndTheCentreMirrorsTheEnemyArmy) {
    EXPECT_EQ(kTen.size, 10);
    EXPECT_EQ(kTen.cellCount(), 100);
    const Grid g = Grid::mirroredFrom({-14.5f, 3, 7}, 3);
    EXPECT_EQ(g.size, 6);
    EXPECT_FLOAT_EQ(g.centre.x, 14.5f);
    EXPECT_FLOAT_EQ(g.centre.y, 3);
    EXPECT_FLOAT_EQ(g.centre.z, 7);
}

TEST(PlacementGrid, ProbePointsRunAlongZFirst) {
    struct Case {
        int index;
        Vec3 probe;
    } cases[] = {{0, {11, 100, -9}}, {1, {11, 100, -7}}, {9, {11, 100, 9}}, {10, {13, 100, -9}}, {99, {29, 100, 9}}};
    for (const Case& c : cases) {
        const Vec3 p = kTen.probePoint(c.index);
        EXPECT_FLOAT_EQ(p.x, c.probe.x) << c.index;
        EXPECT_FLOAT_EQ(p.y, c.probe.y) << c.index;
        EXPECT_FLOAT_EQ(p.z, c.probe.z) << c.index;
    }
    // The probe starts 100 above the centre's own height.
    EXPECT_FLOAT_EQ(Grid::mirroredFrom({-20, 4, 0}, 5).probePoint(0).y, 104);
}

TEST(PlacementGrid, EveryCellCentreConvertsBackToItsIndex) {
    for (int a = 0; a < kTen.size; ++a)
        for (int b = 0; b < kTen.size; ++b) {
            const engine::Vec2 c = kTen.cellCentre(a, b);
            EXPECT_EQ(kTen.positionToIndex({c.x, 5, c.y}), a * kTen.size + b) << a << "," << b;
        }
}

TEST(PlacementGrid, PositionsRoundHalfToEvenBeforeTheyConvert) {
    struct Case {
        Vec3 position;
        int index;
    } cases[] = {
        {{13, 0, -9}, 10},     // the examples of a cell centre
        {{11, 0, 9}, 9},
        {{12.5f, 0, -9}, 5},   // 12.5 rounds down to 12: trunc(1 x 10 x 0.5) = 5
        {{13.5f, 0, -9}, 15},  // 13.5 rounds up to 14: trunc(|20 - 14 + 1 - 10| x 10 x 0.5) = 15
        {{11, 0, -8.5f}, 0},   // -8.5 rounds to -8: trunc(|0+8+1-10| x 0.5) = 0
        {{11, 0, -7.5f}, 0},   // -7.5 rounds to -8 as well
        {{11, 0, -6.5f}, 1},   // -6.5 and -5.5 both round to -6
        {{11, 0, -5.5f}, 1},
        {{11, 0, -4.5f}, 2},
        {{11.49f, 0, -9}, 0},
        {{11.51f, 0, -9}, 5},  // 12: the x term is trunc(1 x 5)
    };
    for (const Case& c : cases)
        EXPECT_EQ(kTen.positionToIndex(c.position), c.index) << engine::toString(c.position);
}

TEST(PlacementGrid, OutsideTheGridTheIndexNamesNoCellOrAnother) {
    EXPECT_FALSE(kTen.isCell(kTen.positionToIndex({40, 0, 0})) && kTen.contains({40, 0, 0}));
    EXPECT_FALSE(kTen.isCell(-1));
    EXPECT_FALSE(kTen.isCell(100));
    EXPECT_TRUE(kTen.isCell(99));
}

TEST(PlacementGrid, ContainmentIncludesBothEndsAndIgnoresHeight) {
    EXPECT_TRUE(kTen.contains({10, 0, -10}));
    EXPECT_TRUE(kTen.contains({30, 0, 10}));
    EXPECT_TRUE(kTen.contains({20, -500, 0}));
    EXPECT_FALSE(kTen.contains({30.01f, 0, 0}));
    EXPECT_FALSE(kTen.contains({9.99f, 0, 0}));
    EXPECT_FALSE(kTen.contains({20, 0, 10.01f}));
    EXPECT_FALSE(kTen.contains({20, 0, -10.01f}));
}

TEST(PlacementGrid, BorderHasGPlusOnePostsASideWithCornerRowAndColumnScales) {
    const auto posts = borderPosts(kTen);
    ASSERT_EQ(posts.size(), 40u);
    int corners = 0, rows = 0, columns = 0;
    for (const BorderPost& p : posts) {
        const bool xEdge = p.x == 10 || p.x == 30, zEdge = p.z == -10 || p.z == 10;
        ASSERT_TRUE(xEdge || zEdge) << p.x << "," << p.z;
        if (xEdge && zEdge) {
            ++corners;
            EXPECT_EQ(p.scale, Vec3(0.4f, 0.4f, 0.4f));
        } else if (zEdge) {
            ++rows;
            EXPECT_EQ(p.scale, Vec3(0.7f, 0.2f, 0.1f));
        } else {
            ++columns;
            EXPECT_EQ(p.scale, Vec3(0.1f, 0.2f, 0.7f));
        }
    }
    EXPECT_EQ(corners, 4);
    EXPECT_EQ(rows, 18);
    EXPECT_EQ(columns, 18);
    // The first post is the near left corner; posts stand 2 apart.
    EXPECT_FLOAT_EQ(posts[0].x, 10);
    EXPECT_FLOAT_EQ(posts[0].z, -10);
    EXPECT_FLOAT_EQ(posts[1].x, 12);
    EXPECT_EQ(borderPosts(Grid{0, {}}).size(), 1u);  // a grid of no cells is one corner post
    EXPECT_TRUE(borderPosts(Grid{-2, {}}).empty());
}

TEST(PlacementGrid, PanelCellsFillFourHundredUnitsWithUnevenSpacing) {
    EXPECT_FLOAT_EQ(panelCellSize(10).x, 40);
    EXPECT_FLOAT_EQ(panelCellSize(10).y, 40);
    EXPECT_NEAR(panelSpacing(10).x, 4.952f, 1e-3);
    EXPECT_NEAR(panelSpacing(10).y, 4.727f, 1e-3);
    EXPECT_NEAR(panelCellSize(12).x, 33.333f, 1e-3);
}

TEST(PlacementSnapping, PointsSnapToOddCellCentresWithHalvesToEven) {
    struct Case {
        float in, out;
    } cases[] = {{0, 1}, {1, 1}, {1.9f, 1}, {2, 1}, {2.01f, 3}, {4, 5}, {-0.2f, -1}, {6, 5}, {-2, -3}, {13.4f, 13}};
    // (h - 1) / 2 at h = 2 is 0.5 -> 0, at h = 4 is 1.5 -> 2, at h = 6 is 2.5 -> 2, at h = -2 is -1.5 -> -2.
    for (const Case& c : cases) {
        const Vec3 s = snapToCellCentre({c.in, 7, c.in});
        EXPECT_FLOAT_EQ(s.x, c.out) << c.in;
        EXPECT_FLOAT_EQ(s.z, c.out) << c.in;
        EXPECT_FLOAT_EQ(s.y, 7);
    }
    EXPECT_FLOAT_EQ(roundHalfEven(2.5f), 2);
    EXPECT_FLOAT_EQ(roundHalfEven(3.5f), 4);
    EXPECT_FLOAT_EQ(roundHalfEven(-2.5f), -2);
    EXPECT_FLOAT_EQ(roundHalfEven(-3.5f), -4);
}

TEST(PlacementQuestions, AreAskedInOrderAndStopAtTheFirstRefusal) {
    std::vector<std::string> asked;
    auto q = [&](bool close, bool coins, bool inside, bool cell, bool overUi, bool range) {
        PlaceQuestions p;
        p.unitTooClose = [&asked, close] { asked.push_back("close"); return close; };
        p.enoughCoins = [&asked, coins] { asked.push_back("coins"); return coins; };
        p.insideGrid = [&asked, inside] { asked.push_back("grid"); return inside; };
        p.fromGridCell = cell;
        p.pointerOverInterface = [&asked, overUi] { asked.push_back("ui"); return overUi; };
        p.withinCameraRange = [&asked, range] { asked.push_back("range"); return range; };
        return p;
    };
    using L = std::vector<std::string>;
    struct Case {
        PlaceQuestions p;
        bool result;
        L order;
    };
    std::vector<Case> cases;
    cases.push_back({q(true, true, true, false, false, true), false, L{"close"}});
    cases.push_back({q(false, false, true, false, false, true), false, L{"close", "coins"}});
    cases.push_back({q(false, true, false, true, false, true), false, L{"close", "coins", "grid"}});
    cases.push_back({q(false, true, true, true, true, false), true, L{"close", "coins", "grid"}});  // a cell skips the rest
    cases.push_back({q(false, true, true, false, true, true), false, L{"close", "coins", "grid", "ui"}});
    cases.push_back({q(false, true, true, false, false, false), false, L{"close", "coins", "grid", "ui", "range"}});
    cases.push_back({q(false, true, true, false, false, true), true, L{"close", "coins", "grid", "ui", "range"}});
    for (size_t i = 0; i < cases.size(); ++i) {
        asked.clear();
        EXPECT_EQ(canPlaceInOrder(cases[i].p), cases[i].result) << "case " << i;
        EXPECT_EQ(asked, cases[i].order) << "case " << i;
    }
}

TEST(PlacementUnitPicking, ARowIsFoundByTheNameLessItsCloneSuffix) {
    const std::vector<std::string> rows{"Militia", "Archer", "", "Knight"};
    EXPECT_EQ(rowOfUnit(rows, "Archer(Clone)"), 1);
    EXPECT_EQ(rowOfUnit(rows, "Knight(Clone)"), 3);
    EXPECT_EQ(rowOfUnit(rows, "Giant(Clone)"), 0);   // no row: row 0
    EXPECT_EQ(rowOfUnit(rows, "demo"), 0);           // too short to be a copy
    EXPECT_EQ(rowOfUnit(rows, "(Clone)"), 0);        // seven characters: no template name
    EXPECT_EQ(rowOfUnit(rows, "ArcherXXXXXXX"), 1);  // the last seven characters go, whatever they are
    EXPECT_EQ(templateNameOf("Militia(Clone)"), "Militia");
    EXPECT_EQ(templateNameOf("demo"), "");
}

}  // namespace
