// Rectangles, canvas scaling, screen-to-rectangle conversion and the grid layout.
#include <cmath>

#include "engine/ui/grid_layout.h"
#include "tests/engine/ui/ui_test_support.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Sets anchors, sizes, pivots and grid options, then compares the resulting screen corners and
// converted points with values worked out by hand. Corner arrays run top left, top right, bottom
// right, bottom left. Screen y grows downwards while local and anchored y grow upwards, so signs
// flip between the two. The grid tests share a panel builder and read the children's corners only
// after a layout pass, run either by applyLayout or by pointer input.
class Layout : public ui_testing::UiTest {};

void expectNear(Vec2 got, Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

TEST_F(Layout, AnchorsStretchAndPivotPlacesTheRectangle) {
    Object& panel = world.createObject("Panel", canvasObject);
    auto& rt = requireRect(panel);
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 0.5f};
    rt.sizeDelta = {-20, 10};  // 10 in from each side, 10 taller than half the screen
    rt.pivot = {0, 1};
    rt.anchoredPosition = {10, 0};
    const Rect r = rt.rect();
    // The anchor box is the lower half of the screen, 1280 x 360. sizeDelta is added to it: 1280 -
    // 20 = 1260 wide and 360 + 10 = 370 tall.
    EXPECT_FLOAT_EQ(r.width, 1260);
    EXPECT_FLOAT_EQ(r.height, 370);
    EXPECT_FLOAT_EQ(r.x, 0);  // the pivot is the top-left corner
    // Local y is up and the pivot is on the top edge, so the rectangle's lowest y is minus its
    // height.
    EXPECT_FLOAT_EQ(r.y, -370);
    Vec2 c[4];
    ASSERT_TRUE(rt.screenCorners(c));
    // The pivot (top left) sits 10 right of the anchor box's left edge, on its top edge
    // (the middle of the screen); the extra height hangs below the screen's bottom.
    expectNear(c[0], {10, 360}, "top left");
    // From the top left corner: 10 + 1260 = 1270 and 360 + 370 = 730, past the 720 pixel screen.
    expectNear(c[2], {1270, 730}, "bottom right");
}

TEST_F(Layout, ScaleAndRotationOfTheObjectApply) {
    Object& o = box("Box", 590, 310, 100, 100);
    o.setLocalScale({2, 2, 1});
    Vec2 c[4];
    ASSERT_TRUE(requireRect(o).screenCorners(c));
    // The box is centred on (640, 360) and scales about its centre, so its half size grows from 50
    // to 100: 640 - 100 = 540, 360 - 100 = 260.
    expectNear(c[0], {540, 260}, "scaled top left");
    // The scale goes back to 1 first, so that the rotation is checked on the 100 pixel square.
    o.setLocalScale({1, 1, 1});
    o.setLocalEulerAngles({0, 0, 90});  // counter-clockwise on screen
    ASSERT_TRUE(requireRect(o).screenCorners(c));
    expectNear(c[0], {590, 410}, "rotated top left goes to the bottom left");
}

struct ScaleCase {
    Vec2 screen;
    // 0 follows the width ratio, 1 the height ratio, and values between blend the two
    // geometrically.
    float match;
    float scale;
};

TEST_F(Layout, ScreenCanvasScalesAgainstTheReferenceResolution) {
    canvas->scaleMode = ScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {1920, 1080};
    // An element in the top-right corner, 100 x 50 reference pixels, 40 in from each edge.
    Object& badge = world.createObject("Badge", canvasObject);
    auto& rt = requireRect(badge);
    // With both anchors and the pivot in the top-right corner, anchoredPosition is the offset
    // between the element's corner and the screen's.
    rt.anchorMin = rt.anchorMax = rt.pivot = {1, 1};
    rt.anchoredPosition = {-40, -40};
    rt.sizeDelta = {100, 50};
    // At 800 x 600 the width ratio is 800 / 1920 = 0.417 and the height ratio 600 / 1080 = 0.556;
    // a match of 0.5 gives the root of their product, about 0.481.
    const ScaleCase cases[] = {
        {{1920, 1080}, 0, 1},
        {{1280, 720}, 0, 2.f / 3},
        {{800, 600}, 0, 800.f / 1920},
        {{800, 600}, 1, 600.f / 1080},
        {{800, 600}, 0.5f, std::sqrt(800.f / 1920 * 600.f / 1080)},
    };
    for (const ScaleCase& c : cases) {
        Camera::setScreenSize(c.screen);
        canvas->matchWidthOrHeight = c.match;
        const std::string what = std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y) + " match " + std::to_string(c.match);
        EXPECT_NEAR(canvas->currentScale(), c.scale, 1e-4f) << what;
        const Rect root = canvas->rootRect();
        // The root rectangle is in canvas units, so it has to be scaled to fill the screen: at
        // 1280 x 720 it is 1920 wide, and 1920 * 2/3 = 1280.
        EXPECT_NEAR(root.width * c.scale, c.screen.x, 1e-2f) << what;
        Vec2 corners[4];
        ASSERT_TRUE(rt.screenCorners(corners));
        expectNear(corners[1], {c.screen.x - 40 * c.scale, 40 * c.scale}, what.c_str());
        // The bottom-left corner is the margin plus the size away from the screen's corner: 40 +
        // 100 = 140 in and 40 + 50 = 90 down, both scaled.
        expectNear(corners[3], {c.screen.x - 140 * c.scale, 90 * c.scale}, what.c_str());
    }
}

struct PivotCase {
    Vec2 pivot;
    Vec2 screenPoint;
    // Measured from the pivot, y up. For pivot (1, 0), which lies at screen (300, 300), the point
    // (250, 250) reads as (-50, 50).
    Vec2 local;
};

TEST_F(Layout, ScreenPointToLocalPointHonoursCornerPivots) {
    // The rectangle covers screen x 100..300, y 200..300 whatever its pivot.
    const PivotCase cases[] = {
        {{0, 0}, {100, 300}, {0, 0}},       {{0, 0}, {300, 200}, {200, 100}},
        {{1, 0}, {100, 300}, {-200, 0}},    {{1, 0}, {250, 250}, {-50, 50}},
        {{0, 1}, {100, 200}, {0, 0}},       {{0, 1}, {200, 300}, {100, -100}},
        {{1, 1}, {300, 200}, {0, 0}},       {{1, 1}, {200, 250}, {-100, -50}},
        {{0.5f, 0.5f}, {200, 250}, {0, 0}},
    };
    Object& o = world.createObject("Pad", canvasObject);
    auto& rt = requireRect(o);
    rt.sizeDelta = {200, 100};
    for (const PivotCase& c : cases) {
        // Pivot and position have to change together: the position below adds pivot * size, which
        // keeps the rectangle on the same pixels in each case.
        rt.pivot = c.pivot;
        // Lower-left corner at canvas (100 - 640, 360 - 300) from the centre anchor.
        rt.anchoredPosition = Vec2(100 - 640, 360 - 300) + c.pivot * rt.sizeDelta;
        Vec2 local;
        ASSERT_TRUE(screenPointToLocalPointInRectangle(rt, c.screenPoint, local));
        const std::string what = "pivot " + std::to_string(c.pivot.x) + "," + std::to_string(c.pivot.y);
        expectNear(local, c.local, what.c_str());
        // The pad's deflection rule: its centre reads as no deflection for a corner pivot.
        if (c.pivot.x == 0 || c.pivot.x == 1) {
            ASSERT_TRUE(screenPointToLocalPointInRectangle(rt, {200, 250}, local));
            // A pivot at 0 gives local values from 0 up to the size, so the centre needs a shift
            // of -1; a pivot at 1 gives negative values and needs +1. For pivot (1, 0) the centre
            // is (-100, 50): 2 * -100 / 200 + 1 = 0 and 2 * 50 / 100 - 1 = 0. A centred pivot
            // needs no shift, so that case is left out.
            const float sx = c.pivot.x == 1 ? 1.f : -1.f, sy = c.pivot.y == 1 ? 1.f : -1.f;
            expectNear({2 * local.x / 200 + sx, 2 * local.y / 100 + sy}, {0, 0}, what.c_str());
        }
    }
    EXPECT_TRUE(rectangleContainsScreenPoint(rt, {299, 201}));
    EXPECT_FALSE(rectangleContainsScreenPoint(rt, {301, 250}));
}

TEST_F(Layout, ElementsOffTheCanvasCannotConvertPoints) {
    Object& loose = world.createObject("Loose");
    // It has a rect transform but no canvas above it, so there is no screen to map to and both
    // calls report failure.
    auto& rt = requireRect(loose);
    Vec2 local;
    EXPECT_FALSE(screenPointToLocalPointInRectangle(rt, {10, 10}, local));
    Vec2 c[4];
    EXPECT_FALSE(rt.screenCorners(c));
}

class Grid : public ui_testing::UiTest {
protected:
    // A 300 x 200 panel with its top-left corner at the screen's top left.
    GridLayoutGroup& makeGrid(int children) {
        Object& panel = world.createObject("Grid", canvasObject);
        auto& rt = requireRect(panel);
        // Anchored at the screen's top left at scale 1, so offsets inside the panel equal screen
        // pixels.
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 1};
        rt.sizeDelta = {300, 200};
        for (int i = 0; i < children; ++i) {
            Object& cell = world.createObject(std::to_string(i), &panel);
            requireRect(cell);
        }
        auto& g = panel.addComponent<GridLayoutGroup>();
        g.cellSize = {40, 40};
        g.spacing = {10, 5};
        g.padding.left = 5;
        // With these values a step is 40 + 10 = 50 across and 40 + 5 = 45 down, so column c, row r
        // starts at (5 + 50c, 7 + 45r).
        g.padding.top = 7;
        return g;
    }
    // The screen top-left corner of child i.
    Vec2 topLeftOf(GridLayoutGroup& g, int i) {
        Vec2 c[4];
        // The index counts inactive children too, so it names a child and not a cell.
        EXPECT_TRUE(requireRect(*g.object().child(i)).screenCorners(c));
        return c[0];
    }
};

TEST_F(Grid, FixedColumnsPlaceActiveChildrenInSiblingOrder) {
    GridLayoutGroup& g = makeGrid(7);
    g.constraint = GridConstraint::FixedColumnCount;
    g.constraintCount = 3;
    g.object().child(2)->setActive(false);
    g.applyLayout();
    // Cells 0..5 go to children 0, 1, 3, 4, 5, 6.
    const int children[] = {0, 1, 3, 4, 5, 6};
    for (int cell = 0; cell < 6; ++cell) {
        // The remainder is the column and the whole quotient the row: cell 4 is column 1, row 1,
        // at (55, 52).
        const Vec2 want{5 + (cell % 3) * 50.f, 7 + (cell / 3) * 45.f};
        expectNear(topLeftOf(g, children[cell]), want, ("cell " + std::to_string(cell)).c_str());
        EXPECT_EQ(requireRect(*g.object().child(children[cell])).rect().size(), Vec2(40, 40));
    }
}

struct GridCase {
    const char* name;
    GridCorner corner;
    GridAxis axis;
    GridConstraint constraint;
    int count;
    Vec2 first, second, last;  // screen top-left corners of children 0, 1 and 4
};

TEST_F(Grid, StartCornerAxisAndFlexibleCounts) {
    // The start corner changes only the filling order; the block stays at the panel's upper left.
    // From the upper right with two columns, child 0 takes the right cell at x = 55 and child 4
    // opens the third row at 7 + 2 * 45 = 97. Filling vertically with two rows, child 4 opens the
    // third column at 5 + 2 * 50 = 105.
    const GridCase cases[] = {
        // 300 wide: (300 - 5 + 10) / 50 = 6 columns fit, so five children make one row.
        {"flexible", GridCorner::UpperLeft, GridAxis::Horizontal, GridConstraint::Flexible, 0, {5, 7}, {55, 7}, {205, 7}},
        {"two rows, vertical", GridCorner::UpperLeft, GridAxis::Vertical, GridConstraint::FixedRowCount, 2,
         {5, 7}, {5, 52}, {105, 7}},
        {"from the upper right", GridCorner::UpperRight, GridAxis::Horizontal, GridConstraint::FixedColumnCount, 2,
         {55, 7}, {5, 7}, {55, 97}},
        {"from the lower left", GridCorner::LowerLeft, GridAxis::Horizontal, GridConstraint::FixedColumnCount, 2,
         {5, 97}, {55, 97}, {5, 7}},
    };
    for (const GridCase& c : cases) {
        for (auto& r : world.roots())
            if (r->name() == "Canvas")
                if (Object* old = r->findChild("Grid")) {
                    old->setActive(false);
                    // Renamed so that the next round's search for "Grid" finds the panel made in
                    // this one.
                    old->setName("old");
                }
        GridLayoutGroup& g = makeGrid(5);
        g.startCorner = c.corner;
        g.startAxis = c.axis;
        g.constraint = c.constraint;
        g.constraintCount = c.count;
        g.applyLayout();
        expectNear(topLeftOf(g, 0), c.first, c.name);
        expectNear(topLeftOf(g, 1), c.second, c.name);
        expectNear(topLeftOf(g, 4), c.last, c.name);
    }
}

TEST_F(Grid, CentredAlignmentAndIgnoredChildren) {
    GridLayoutGroup& g = makeGrid(3);
    // No padding, so the centring works on the full 300 x 200: (300 - 90) / 2 = 105 and (200 - 40)
    // / 2 = 80.
    g.padding = {};
    g.childAlignment = TextAnchor::MiddleCenter;
    g.constraint = GridConstraint::FixedColumnCount;
    g.constraintCount = 2;
    g.object().child(1)->addComponent<LayoutElement>().ignoreLayout = true;
    const Vec2 before = requireRect(*g.object().child(1)).anchoredPosition;
    g.applyLayout();
    // Two cells side by side: 90 wide, 40 tall, centred in 300 x 200.
    expectNear(topLeftOf(g, 0), {105, 80}, "first");
    // The ignored child takes no cell, so child 2 gets the second one, at 105 + 50 = 155.
    expectNear(topLeftOf(g, 2), {155, 80}, "second");
    EXPECT_EQ(requireRect(*g.object().child(1)).anchoredPosition, before);
}

TEST_F(Grid, LayoutRunsEveryFrameWhenChildrenChange) {
    GridLayoutGroup& g = makeGrid(3);
    g.constraint = GridConstraint::FixedColumnCount;
    g.constraintCount = 3;
    events().pointerMove({0, 0});  // input runs the layout first
    expectNear(topLeftOf(g, 2), {105, 7}, "before");
    g.object().child(0)->setActive(false);
    events().pointerMove({1, 1});
    // applyLayout is not called in this test; the pointer move alone shifts child 2 from the third
    // cell, 5 + 2 * 50 = 105, to the second at 55.
    expectNear(topLeftOf(g, 2), {55, 7}, "after");
}

}  // namespace
