#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.h"
#include "engine/ui/utf8.h"

namespace engine::ui {

Vec2 anchorFractions(TextAnchor a) {
    const int i = static_cast<int>(a);
    return {(i % 3) * 0.5f, (i / 3) * 0.5f};
}

namespace {

struct Measured {
    int glyph;
    uint32_t cp;
    float advance;
};

bool isSpace(uint32_t cp) { return cp == ' ' || cp == '\t'; }

}  // namespace

TextLayout layoutText(const Font& font, const std::string& text, float size, float lineSpacing, const Rect& rect,
                      TextAnchor alignment, bool wrap) {
    TextLayout out;
    const std::vector<uint32_t> cps = decodeUtf8(text);
    // Lines as runs of measured glyphs (pen advance includes the kerning with the next one).
    std::vector<std::vector<Measured>> lines(1);
    std::vector<float> widths(1, 0.f);
    auto measure = [&](size_t i) {
        const int g = font.glyphIndex(cps[i] == '\t' ? ' ' : cps[i]);
        float adv = font.advance(g, size);
        if (i + 1 < cps.size() && cps[i + 1] != '\n') adv += font.kerning(g, font.glyphIndex(cps[i + 1]), size);
        return Measured{g, cps[i], adv};
    };
    const float maxWidth = wrap ? std::max(rect.width, 0.f) : INFINITY;
    size_t i = 0;
    while (i < cps.size()) {
        if (cps[i] == '\n') {
            lines.emplace_back();
            widths.push_back(0);
            ++i;
            continue;
        }
        if (cps[i] == '\r') {
            ++i;
            continue;
        }
        // One word (or one run of spaces) at a time.
        const bool space = isSpace(cps[i]);
        std::vector<Measured> word;
        float wordWidth = 0;
        while (i < cps.size() && cps[i] != '\n' && cps[i] != '\r' && isSpace(cps[i]) == space) {
            word.push_back(measure(i));
            wordWidth += word.back().advance;
            ++i;
        }
        auto& line = lines.back();
        float& width = widths.back();
        if (space || width + wordWidth <= maxWidth + 0.01f) {
            line.insert(line.end(), word.begin(), word.end());
            width += wordWidth;
            continue;
        }
        // The word does not fit: start a new line (unless this one is empty), breaking
        // the word between letters when it is wider than a whole line.
        if (!line.empty()) {
            lines.emplace_back();
            widths.push_back(0);
        }
        for (const Measured& m : word) {
            if (!lines.back().empty() && widths.back() + m.advance > maxWidth + 0.01f) {
                lines.emplace_back();
                widths.push_back(0);
            }
            lines.back().push_back(m);
            widths.back() += m.advance;
        }
    }

    const float lineHeight = font.lineHeight(size) * lineSpacing;
    const float ascent = font.ascent(size);
    const float descent = font.descent(size);
    const float blockHeight = lines.size() * lineHeight - (lineHeight - (ascent - descent));
    const Vec2 f = anchorFractions(alignment);
    const float top = rect.y + rect.height;
    const float blockTop = top - (rect.height - blockHeight) * f.y;
    for (size_t l = 0; l < lines.size(); ++l) {
        // Trailing spaces do not count when aligning.
        float w = widths[l];
        for (auto it = lines[l].rbegin(); it != lines[l].rend() && isSpace(it->cp); ++it) w -= it->advance;
        const float baseline = blockTop - ascent - l * lineHeight;
        float x = rect.x + (rect.width - w) * f.x;
        TextLine tl;
        tl.first = out.glyphs.size();
        tl.width = w;
        for (const Measured& m : lines[l]) {
            if (!isSpace(m.cp)) out.glyphs.push_back({m.glyph, x, baseline});
            x += m.advance;
        }
        tl.count = out.glyphs.size() - tl.first;
        out.lines.push_back(tl);
        out.size.x = std::max(out.size.x, w);
    }
    out.size.y = lines.empty() ? 0 : blockHeight;
    return out;
}

void Text::reflect(TypeBuilder<Text>& t) {
    reflectGraphic(t);
    t.field("text", &Text::text)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("lineSpacing", &Text::lineSpacing)
        .field("alignment", &Text::alignment)
        .field("wrap", &Text::wrap);
}

std::shared_ptr<Font> Text::usedFont() const { return font ? font : defaultFont(); }

Vec2 Text::preferredSize() const {
    auto f = usedFont();
    if (!f) return {0, 0};
    return layoutText(*f, text, float(fontSize), lineSpacing, {0, 0, 0, 0}, TextAnchor::UpperLeft, false).size;
}

void Text::populateMesh(UiMesh& mesh, const MeshContext& ctx) {
    auto f = usedFont();
    if (!f || text.empty() || fontSize <= 0) return;
    const TextLayout layout = layoutText(*f, text, float(fontSize), lineSpacing, rectTransform().rect(), alignment, wrap);
    // Rasterise at the size the text covers on screen so that it stays sharp; large sizes
    // are rounded to a few steps so that a zooming world canvas does not fill the atlas.
    float px = fontSize * std::max(ctx.pixelsPerUnit, 0.01f);
    if (px > 64)
        px = std::round(px / 8) * 8;
    else if (px > 24)
        px = std::round(px / 2) * 2;
    const int pixelSize = std::clamp(int(std::lround(px)), 1, 512);  // beyond 512 glyphs are scaled up
    const float k = float(fontSize) / float(pixelSize);
    const Color c = drawColor();
    for (int attempt = 0; attempt < 2; ++attempt) {
        const uint32_t generation = f->atlasGeneration();
        mesh.quads.clear();
        for (const PlacedGlyph& pg : layout.glyphs) {
            const Font::Glyph& g = f->glyph(pg.glyph, pixelSize);
            if (g.x1 <= g.x0 || g.y1 <= g.y0) continue;
            const Rect r{pg.x + g.x0 * k, pg.baseline - g.y1 * k, (g.x1 - g.x0) * k, (g.y1 - g.y0) * k};
            mesh.addRect(r, g.uv, c);
        }
        // The atlas grew while glyphs were added: earlier coordinates are stale.
        if (f->atlasGeneration() == generation) break;
    }
    mesh.texture = &f->atlas();
}

}  // namespace engine::ui
