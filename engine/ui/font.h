#pragma once
// Fonts: TrueType files (".ttf" content, "Fonts/DejaVuSans") rasterised on demand, glyph
// by glyph at the pixel sizes the interface draws them, into one atlas texture per font.
// Sizes are pixels per em.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/registry.h"
#include "engine/render/texture.h"

namespace engine::ui {

class Font : public Asset {
public:
    struct Glyph {
        // Bitmap box at the raster size, pixels from the pen on the baseline, y down.
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        Vec4 uv{0, 0, 0, 0};  // u0, v0 (top left), u1, v1 in the atlas
    };

    Font();
    ~Font() override;
    // A font from the bytes of a TrueType file; null (and `error`) when they are not one.
    static std::shared_ptr<Font> fromBytes(std::vector<uint8_t> bytes, std::string& error);
    static std::shared_ptr<Font> fromFile(const std::string& file, std::string& error);

    // Metrics for a font size; descent is negative.
    float ascent(float size) const;
    float descent(float size) const;
    float lineHeight(float size) const;  // ascent - descent + line gap
    int glyphIndex(uint32_t codepoint) const;  // 0 for a code point the font lacks
    float advance(int glyph, float size) const;
    float kerning(int left, int right, float size) const;

    // The glyph rasterised at `pixelSize` (added to the atlas the first time).
    const Glyph& glyph(int glyph, int pixelSize);
    const Texture& atlas() const { return *atlas_; }
    const std::shared_ptr<Texture>& atlasTexture() const { return atlas_; }
    // Changes whenever earlier atlas coordinates stop being valid (the atlas grew or was reset).
    uint32_t atlasGeneration() const { return generation_; }
    size_t cachedGlyphCount() const { return glyphs_.size(); }

private:
    struct Impl;
    bool place(int w, int h, int& x, int& y);
    void grow();
    void reset();
    std::unique_ptr<Impl> impl_;
    std::shared_ptr<Texture> atlas_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    uint32_t generation_ = 1;
};

// The interface's default font ("Fonts/DejaVuSans" in the content), or null.
std::shared_ptr<Font> defaultFont();
// Registers the ".ttf" file loader with the content.
void registerFontLoader();

}  // namespace engine::ui
