#pragma once
// Texts: UTF-8 strings in a font at a size, aligned in the element's rectangle and
// wrapped at its width. Lines that do not fit the height still show (overflow).
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/named_enum.h"

namespace engine::ui {

enum class TextAnchor {
    UpperLeft = 0, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

}  // namespace engine::ui

template <>
struct engine::ui::EnumNames<engine::ui::TextAnchor> {
    static constexpr std::pair<TextAnchor, const char*> table[] = {
        {TextAnchor::UpperLeft, "upper left"},     {TextAnchor::UpperCenter, "upper center"},
        {TextAnchor::UpperRight, "upper right"},   {TextAnchor::MiddleLeft, "middle left"},
        {TextAnchor::MiddleCenter, "middle center"}, {TextAnchor::MiddleRight, "middle right"},
        {TextAnchor::LowerLeft, "lower left"},     {TextAnchor::LowerCenter, "lower center"},
        {TextAnchor::LowerRight, "lower right"}};
};
ENGINE_UI_NAMED_ENUM_FIELD(engine::ui::TextAnchor)

namespace engine::ui {

// 0, 0.5 or 1 across (left, center, right) and down from the top (upper, middle, lower).
Vec2 anchorFractions(TextAnchor a);

struct TextLine {
    size_t first = 0, count = 0;  // glyphs of the line
    float width = 0;
};

struct PlacedGlyph {
    int glyph = 0;
    float x = 0;         // pen position, local units
    float baseline = 0;  // local y of the baseline
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;  // spaces are left out
    std::vector<TextLine> lines;
    Vec2 size{0, 0};  // widest line, height of all lines
};

// Lays `text` out in `rect` (local units, y up). Wraps at the width when `wrap` is set;
// a word longer than the width is broken between letters.
TextLayout layoutText(const Font& font, const std::string& text, float fontSize, float lineSpacing, const Rect& rect,
                      TextAnchor alignment, bool wrap);

class Text : public Graphic {
public:
    std::string text;
    std::shared_ptr<Font> font;  // null: the default font
    int fontSize = 14;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;

    // The font drawn with (this text's or the default one).
    std::shared_ptr<Font> usedFont() const;
    // The size the whole text needs without wrapping.
    Vec2 preferredSize() const;

    static void reflect(TypeBuilder<Text>& t);

protected:
    void populateMesh(UiMesh& mesh, const MeshContext& ctx) override;
};

}  // namespace engine::ui
