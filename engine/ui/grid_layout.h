#pragma once
// Grid layout: places the object's active children (in sibling order) in cells of a fixed
// size, row by row or column by column from a start corner, within the padding. The
// children's anchors, pivots' positions and sizes are set by the layout each frame.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/named_enum.h"
#include "engine/ui/text.h"

namespace engine::ui {

enum class GridCorner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
enum class GridAxis { Horizontal = 0, Vertical = 1 };
enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

// Space kept free inside the rectangle, in canvas units.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    static void reflect(TypeBuilder<RectOffset>& t);
};

}  // namespace engine::ui

template <>
struct engine::ui::EnumNames<engine::ui::GridCorner> {
    static constexpr std::pair<GridCorner, const char*> table[] = {{GridCorner::UpperLeft, "upper left"},
                                                                   {GridCorner::UpperRight, "upper right"},
                                                                   {GridCorner::LowerLeft, "lower left"},
                                                                   {GridCorner::LowerRight, "lower right"}};
};
template <>
struct engine::ui::EnumNames<engine::ui::GridAxis> {
    static constexpr std::pair<GridAxis, const char*> table[] = {{GridAxis::Horizontal, "horizontal"},
                                                                 {GridAxis::Vertical, "vertical"}};
};
template <>
struct engine::ui::EnumNames<engine::ui::GridConstraint> {
    static constexpr std::pair<GridConstraint, const char*> table[] = {{GridConstraint::Flexible, "flexible"},
                                                                       {GridConstraint::FixedColumnCount, "fixed column count"},
                                                                       {GridConstraint::FixedRowCount, "fixed row count"}};
};
ENGINE_UI_NAMED_ENUM_FIELD(engine::ui::GridCorner)
ENGINE_UI_NAMED_ENUM_FIELD(engine::ui::GridAxis)
ENGINE_UI_NAMED_ENUM_FIELD(engine::ui::GridConstraint)

namespace engine::ui {

class RectTransform;

class GridLayoutGroup : public Component {
public:
    RectOffset padding;
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    GridCorner startCorner = GridCorner::UpperLeft;
    GridAxis startAxis = GridAxis::Horizontal;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    // Places the children now (the interface does it every frame before input and drawing).
    void applyLayout();
    // The children the layout places: active, with a rectangle, not ignoring layout.
    std::vector<RectTransform*> layoutChildren() const;

    void onEnable() override;
    void onDisable() override;
    static void reflect(TypeBuilder<GridLayoutGroup>& t);
};

// Leaves its object out of its parent's layout.
class LayoutElement : public Component {
public:
    bool ignoreLayout = false;
    static void reflect(TypeBuilder<LayoutElement>& t);
};

}  // namespace engine::ui
