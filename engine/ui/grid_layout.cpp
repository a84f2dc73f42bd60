/*
 * Computes a grid of equal cells and writes it straight into the children's rect transforms.
 * Groups enter a list when enabled and leave it when disabled, and the layout pass takes them from
 * there. applyLayout gathers the children, settles columns and rows from the constraint, aligns
 * the used block inside the padding, then places the children one by one. It reads the group's own
 * rectangle, so that must be settled before the call.
 */
#include "engine/ui/grid_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/enabled_list.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

void RectOffset::reflect(TypeBuilder<RectOffset>& t) {
    t.field("left", &RectOffset::left).field("right", &RectOffset::right).field("top", &RectOffset::top).field("bottom", &RectOffset::bottom);
}

void GridLayoutGroup::reflect(TypeBuilder<GridLayoutGroup>& t) {
    t.field("padding", &GridLayoutGroup::padding)
        .field("cellSize", &GridLayoutGroup::cellSize)
        .field("spacing", &GridLayoutGroup::spacing)
        .field("startCorner", &GridLayoutGroup::startCorner)
        .field("startAxis", &GridLayoutGroup::startAxis)
        .field("childAlignment", &GridLayoutGroup::childAlignment)
        .field("constraint", &GridLayoutGroup::constraint)
        .field("constraintCount", &GridLayoutGroup::constraintCount)
        .method("applyLayout", &GridLayoutGroup::applyLayout);
}

void LayoutElement::reflect(TypeBuilder<LayoutElement>& t) { t.field("ignoreLayout", &LayoutElement::ignoreLayout); }

void GridLayoutGroup::onEnable() { EnabledList<GridLayoutGroup>::add(this); }
void GridLayoutGroup::onDisable() { EnabledList<GridLayoutGroup>::remove(this); }

std::vector<RectTransform*> GridLayoutGroup::layoutChildren() const {
    std::vector<RectTransform*> out;
    for (size_t i = 0; i < object().childCount(); ++i) {
        Object& c = *object().child(i);
        if (!c.activeSelf() || c.destroyQueued()) continue;
        auto* rt = c.getComponent<RectTransform>();
        if (!rt) continue;
        // A disabled LayoutElement has no effect, even with ignoreLayout set. A child skipped here
        // takes no cell, so later siblings move up.
        if (auto* le = c.getComponent<LayoutElement>(); le && le->enabled() && le->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

// Each call overwrites the anchors, size and position of the placed children, so other values set
// there do not last. The pivot is only read.
void GridLayoutGroup::applyLayout() {
    auto* self = object().getComponent<RectTransform>();
    if (!self) return;
    const std::vector<RectTransform*> children = layoutChildren();
    const int n = static_cast<int>(children.size());
    // An empty grid must stop here, as std::clamp below needs an upper bound of at least 1.
    if (n == 0) return;
    const Rect r = self->rect();
    const float padX = float(padding.left + padding.right), padY = float(padding.top + padding.bottom);

    int columns = 1, rows = 1;
    if (constraint == GridConstraint::FixedColumnCount) {
        columns = std::max(1, constraintCount);
        // Rounds up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
        rows = (n + columns - 1) / columns;
    } else if (constraint == GridConstraint::FixedRowCount) {
        rows = std::max(1, constraintCount);
        columns = (n + rows - 1) / rows;
    } else {
        const float stepX = cellSize.x + spacing.x, stepY = cellSize.y + spacing.y;
        // A line of k cells has k - 1 gaps, so one spacing is added back: width 320, no padding,
        // cells of 100 and spacing 10 give 330.001 / 110, so 3 columns. The 0.001 keeps rounding
        // from losing a cell that fits exactly. A step of zero or less cannot be divided by, so it
        // allows all n.
        columns = stepX <= 0 ? n : std::max(1, int(std::floor((r.width - padX + spacing.x + 0.001f) / stepX)));
        rows = stepY <= 0 ? n : std::max(1, int(std::floor((r.height - padY + spacing.y + 0.001f) / stepY)));
    }

    // Along the start axis a line holds `perLine` cells; the other axis gets as many lines as needed.
    int perLine, usedColumns, usedRows;
    if (startAxis == GridAxis::Horizontal) {
        perLine = columns;
        usedColumns = std::clamp(columns, 1, n);
        usedRows = std::clamp(rows, 1, (n + perLine - 1) / perLine);
    } else {
        perLine = rows;
        usedRows = std::clamp(rows, 1, n);
        // The line length can leave columns empty: 4 children in 3 fixed columns, filled
        // vertically, get 2 rows, so perLine is 2 and only 2 columns are used. Alignment then
        // works on those 2.
        usedColumns = std::clamp(columns, 1, (n + perLine - 1) / perLine);
    }
    const Vec2 required{usedColumns * cellSize.x + (usedColumns - 1) * spacing.x,
                        usedRows * cellSize.y + (usedRows - 1) * spacing.y};
    // Offsets from the top-left corner inside the padding, by the child alignment.
    const Vec2 f = anchorFractions(childAlignment);
    // f is the share of the spare room put before the block: with 40 units spare, 0.5 moves it by
    // 20. A block too large for the rectangle makes the spare room negative.
    const float startX = padding.left + (r.width - padX - required.x) * f.x;
    const float startY = padding.top + (r.height - padY - required.y) * f.y;

    const bool fromRight = startCorner == GridCorner::UpperRight || startCorner == GridCorner::LowerRight;
    const bool fromBottom = startCorner == GridCorner::LowerLeft || startCorner == GridCorner::LowerRight;
    for (int i = 0; i < n; ++i) {
        int col, row;
        if (startAxis == GridAxis::Horizontal) {
            col = i % perLine;
            row = i / perLine;
        } else {
            col = i / perLine;
            row = i % perLine;
        }
        // Mirrored within the used cells, not the whole capacity: of 3 used columns, 0 becomes 2
        // and 1 stays.
        if (fromRight) col = usedColumns - 1 - col;
        if (fromBottom) row = usedRows - 1 - row;
        RectTransform& c = *children[i];
        // Anchored to the top-left corner of the grid's rectangle.
        c.anchorMin = c.anchorMax = {0, 1};
        c.sizeDelta = cellSize;
        const float left = startX + col * (cellSize.x + spacing.x);
        const float top = startY + row * (cellSize.y + spacing.y);
        // left and top locate the cell's upper-left corner, with top growing downwards, while the
        // position is that of the pivot, y up. For a 100 by 100 cell at left 110, top 0, a centred
        // pivot goes to (160, -50).
        c.anchoredPosition = {left + cellSize.x * c.pivot.x, -top - cellSize.y * (1 - c.pivot.y)};
    }
}

}  // namespace engine::ui
