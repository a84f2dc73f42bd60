#include "engine/ui/font.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include "engine/content/content.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

namespace engine::ui {

namespace {
constexpr int kStartSize = 512;
constexpr int kMaxSize = 4096;
// Empty pixels between neighbouring glyphs, so linear filtering at an edge does not pick up the
// next glyph.
constexpr int kPad = 1;
}  // namespace

struct Font::Impl {
    // info keeps pointing into this buffer, so the bytes must stay unchanged for as long as the
    // font is used.
    std::vector<uint8_t> bytes;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
    // Sizes are em sizes: with 2048 units to the em, size 16 gives 1/128, and an advance of 1024
    // units becomes 8 pixels.
    float scale(float size) const { return stbtt_ScaleForMappingEmToPixels(&info, size); }
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::fromBytes(std::vector<uint8_t> bytes, std::string& error) {
    auto f = std::make_shared<Font>();
    f->impl_->bytes = std::move(bytes);
    const unsigned char* data = f->impl_->bytes.data();
    // Empty input is turned into -1 here so that stb never reads from an empty buffer. Index 0
    // picks the first font of a collection.
    const int offset = f->impl_->bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(&f->impl_->info, data, offset)) {
        error = "not a TrueType font";
        return nullptr;
    }
    stbtt_GetFontVMetrics(&f->impl_->info, &f->impl_->ascent, &f->impl_->descent, &f->impl_->lineGap);
    f->atlas_ = Texture::fromPixels(kStartSize, kStartSize, std::vector<uint8_t>(size_t(kStartSize) * kStartSize * 4, 0));
    // Smaller mip levels would blend glyphs across the one-pixel gap.
    f->atlas_->mipmaps = false;
    f->atlas_->filterLinear = true;
    return f;
}

std::shared_ptr<Font> Font::fromFile(const std::string& file, std::string& error) {
    std::string text, why;
    if (!files::readRegular(file, files::kMediaLimit, text, why)) {
        error = "cannot be read (it " + why + ")";
        return nullptr;
    }
    return fromBytes(std::vector<uint8_t>(text.begin(), text.end()), error);
}

float Font::ascent(float size) const { return impl_->ascent * impl_->scale(size); }
float Font::descent(float size) const { return impl_->descent * impl_->scale(size); }
float Font::lineHeight(float size) const {
    // Descent is normally negative, below the baseline, so subtracting it adds to the height.
    return (impl_->ascent - impl_->descent + impl_->lineGap) * impl_->scale(size);
}
// Gives 0, the missing-glyph index, for a character the font does not have.
int Font::glyphIndex(uint32_t cp) const { return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp)); }

float Font::advance(int glyph, float size) const {
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, glyph, &adv, &lsb);
    return adv * impl_->scale(size);
}

float Font::kerning(int left, int right, float size) const {
    return stbtt_GetGlyphKernAdvance(&impl_->info, left, right) * impl_->scale(size);
}

bool Font::place(int w, int h, int& x, int& y) {
    if (w + 2 * kPad > atlas_->width) return false;
    // In a 512-wide atlas with shelfX_ at 500, a glyph 12 wide needs 513 and starts a new shelf
    // below the tallest glyph of the current one. That move is kept even if the height test then
    // fails, so the retry after growing continues from there.
    if (shelfX_ + w + kPad > atlas_->width) {
        shelfY_ += shelfHeight_ + kPad;
        shelfX_ = kPad;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + kPad > atlas_->height) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + kPad;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

void Font::grow() {
    // Doubling the height keeps every glyph's pixels where they are; only the v
    // coordinates change, so they are recomputed.
    const int w = atlas_->width, oldH = atlas_->height, h = oldH * 2;
    // The width is unchanged, so the existing rows keep their offsets and the new transparent rows
    // are appended at the end.
    atlas_->pixels.resize(size_t(w) * h * 4, 0);
    atlas_->height = h;
    atlas_->version++;
    for (auto& [key, g] : glyphs_) {
        // A glyph at y 100 goes from 100/512 to 100/1024; x and z depend on the width and stay as
        // they are.
        g.uv.y *= float(oldH) / h;
        g.uv.w *= float(oldH) / h;
    }
    generation_++;
}

// Discards the cached glyphs along with their pixels, so references and uv values handed out
// earlier no longer hold. The atlas keeps its grown height.
void Font::reset() {
    glyphs_.clear();
    std::fill(atlas_->pixels.begin(), atlas_->pixels.end(), 0);
    atlas_->version++;
    shelfX_ = shelfY_ = kPad;
    shelfHeight_ = 0;
    generation_++;
}

const Font::Glyph& Font::glyph(int glyph, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    // The glyph index fills the upper 32 bits and the size the lower 32, so the same glyph at two
    // sizes has two entries.
    const uint64_t key = (uint64_t(uint32_t(glyph)) << 32) | uint32_t(pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    Glyph g;
    const float scale = impl_->scale(float(pixelSize));
    stbtt_GetGlyphBitmapBox(&impl_->info, glyph, scale, scale, &g.x0, &g.y0, &g.x1, &g.y1);
    const int w = g.x1 - g.x0, h = g.y1 - g.y0;
    // A glyph without pixels, such as a space, takes no atlas room but is still cached.
    if (w > 0 && h > 0) {
        int x = 0, y = 0;
        while (!place(w, h, x, y)) {
            if (atlas_->height < kMaxSize)
                grow();
            else
                reset();
            // Ends the loop for a glyph too large even for an empty atlas, which place would
            // refuse forever. An empty glyph is cached in its place.
            if (w + 2 * kPad > atlas_->width || h + 2 * kPad > kMaxSize) return glyphs_[key] = Glyph{};
        }
        std::vector<unsigned char> bitmap(size_t(w) * h);
        stbtt_MakeGlyphBitmap(&impl_->info, bitmap.data(), w, h, w, scale, scale, glyph);
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) {
                uint8_t* px = &atlas_->pixels[(size_t(y + row) * atlas_->width + (x + col)) * 4];
                // The colour is plain white and the coverage goes into alpha, so the atlas holds
                // only shapes.
                px[0] = px[1] = px[2] = 255;
                px[3] = bitmap[size_t(row) * w + col];
            }
        atlas_->version++;
        // Read after the placement loop, because growing may have changed the height.
        const float aw = float(atlas_->width), ah = float(atlas_->height);
        g.uv = {x / aw, y / ah, (x + w) / aw, (y + h) / ah};
    }
    return glyphs_[key] = g;
}

std::shared_ptr<Font> defaultFont() {
    static const char* kPath = "Fonts/DejaVuSans";
    auto f = content().load<Font>(kPath);
    static bool reported = false;
    // The load is attempted on each call, but its failure is logged only once.
    if (!f && !reported) {
        reported = true;
        log::error(fmt::format("The default interface font \"{}\" is not in the content; texts without a font are not drawn", kPath));
    }
    return f;
}

void registerFontLoader() {
    content().registerFileType(".ttf", [](const std::string& file, std::string& error) -> std::shared_ptr<Asset> {
        return Font::fromFile(file, error);
    });
}

}  // namespace engine::ui
