// Text layout with the shipped font, image meshes, effects, and the quads the interface
// adds to the overlay.
#include "engine/content/content.h"
#include "engine/render/overlay.h"
#include "engine/ui/effects.h"
#include "engine/ui/font.h"
#include "engine/ui/interface_renderer.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_test_support.h"

using namespace engine;
using namespace engine::ui;

namespace {

class Drawing : public ui_testing::UiTest {
protected:
    Drawing() {
        EXPECT_TRUE(content().setRoot(VEXHOLD_TEST_CONTENT_DIR));
    }
    std::shared_ptr<Font> font() {
        auto f = content().load<Font>("Fonts/DejaVuSans");
        EXPECT_TRUE(f) << "the shipped font";
        return f;
    }
    // Every overlay vertex position, in order.
    std::vector<Vec2> overlayPositions() const {
        std::vector<Vec2> out;
        for (auto& b : overlay.batches())
            for (auto& v : b.triangles) out.push_back(v.position);
        return out;
    }
    Overlay overlay;
};

TEST_F(Drawing, TextWrapsWithinTheWidthAndBreaksLongWords) {
    auto f = font();
    ASSERT_TRUE(f);
    // The rectangle is 120 wide and reaches from y -100 up to 0, since y grows upwards in layout
    // space.
    const Rect r{0, -100, 120, 100};
    const TextLayout one = layoutText(*f, "Knights win", 20, 1, r, TextAnchor::UpperLeft, true);
    EXPECT_EQ(one.lines.size(), 1u);
    const TextLayout wrapped = layoutText(*f, "Knights and archers win the day", 20, 1, r, TextAnchor::UpperLeft, true);
    EXPECT_GE(wrapped.lines.size(), 3u);
    for (const TextLine& l : wrapped.lines) EXPECT_LE(l.width, r.width);
    const TextLayout unwrapped = layoutText(*f, "Knights and archers win the day", 20, 1, r, TextAnchor::UpperLeft, false);
    EXPECT_EQ(unwrapped.lines.size(), 1u);
    EXPECT_GT(unwrapped.size.x, r.width);
    // One word with no space to break at, so it has to be split inside the word to fit the width.
    const TextLayout broken = layoutText(*f, "Supercalifragilistic", 20, 1, r, TextAnchor::UpperLeft, true);
    EXPECT_GE(broken.lines.size(), 2u);
    for (const TextLine& l : broken.lines) EXPECT_LE(l.width, r.width);
    const TextLayout lines = layoutText(*f, "a\nb\n\nc", 20, 1, r, TextAnchor::UpperLeft, true);
    // The empty line between the two adjacent breaks counts, giving a, b, an empty line and c.
    EXPECT_EQ(lines.lines.size(), 4u);
    // The first two glyphs are a and b on neighbouring lines. The upper baseline has the larger y,
    // so the difference is positive.
    EXPECT_NEAR(lines.glyphs[0].baseline - lines.glyphs[1].baseline, f->lineHeight(20), 1e-3f);
}

TEST_F(Drawing, AlignmentPlacesTheLinesInTheRectangle) {
    auto f = font();
    ASSERT_TRUE(f);
    const Rect r{-100, -50, 200, 100};
    const float asc = f->ascent(20), desc = f->descent(20);
    const TextLayout upper = layoutText(*f, "Hi", 20, 1, r, TextAnchor::UpperLeft, true);
    // The top edge is at -50 + 100 = 50, and the first baseline lies one ascent below it.
    EXPECT_NEAR(upper.glyphs[0].baseline, 50 - asc, 1e-3f);
    EXPECT_NEAR(upper.glyphs[0].x, -100, 1e-3f);
    const TextLayout centre = layoutText(*f, "Hi", 20, 1, r, TextAnchor::MiddleCenter, true);
    const float w = centre.lines[0].width;
    EXPECT_NEAR(centre.glyphs[0].x, -w / 2, 1e-3f);
    // Descent is negative, so the line is asc - desc high. With an ascent of 18 and a descent of
    // -4, say, it is 22 high, its top is at 11 and its baseline at 11 - 18 = -7.
    EXPECT_NEAR(centre.glyphs[0].baseline, (asc - desc) / 2 - asc, 1e-3f);
    const TextLayout lowerRight = layoutText(*f, "Hi ", 20, 1, r, TextAnchor::LowerRight, true);
    EXPECT_NEAR(lowerRight.glyphs[0].x + lowerRight.lines[0].width, 100, 1e-3f);  // the trailing space does not count
    // Subtracting the negative descent lifts the baseline above the bottom edge, leaving room for
    // the parts of letters that hang below it.
    EXPECT_NEAR(lowerRight.glyphs[0].baseline, -50 - desc, 1e-3f);
}

TEST_F(Drawing, Utf8TextFindsItsGlyphs) {
    auto f = font();
    ASSERT_TRUE(f);
    for (const char* s : {"é", "ü", "—", "✓"}) {
        const TextLayout l = layoutText(*f, s, 20, 1, {0, 0, 100, 100}, TextAnchor::UpperLeft, true);
        // These characters take several bytes in UTF-8 but must give one glyph. Glyph 0 is the
        // font's missing-character glyph, so the next check rules it out.
        ASSERT_EQ(l.glyphs.size(), 1u) << s;
        EXPECT_NE(l.glyphs[0].glyph, 0) << s << " is in the font";
    }
    // The literal is split because a hex escape takes in all hex digits that follow, and b is one
    // of them.
    const TextLayout broken = layoutText(*f, std::string("a\xff" "b"), 20, 1, {0, 0, 100, 100}, TextAnchor::UpperLeft, true);
    EXPECT_EQ(broken.glyphs.size(), 3u);  // the broken byte shows as a replacement
}

TEST_F(Drawing, GlyphsAreRasterisedOnceIntoTheAtlas) {
    auto f = font();
    ASSERT_TRUE(f);
    const int g = f->glyphIndex('A');
    // Counts are compared with this starting number, so glyphs cached earlier do not matter as
    // long as A at size 32 is not among them.
    const size_t before = f->cachedGlyphCount();
    const Font::Glyph a = f->glyph(g, 32);
    EXPECT_GT(a.x1 - a.x0, 10);
    EXPECT_EQ(f->cachedGlyphCount(), before + 1);
    // The same glyph at the same size comes from the cache, so the count stays put.
    f->glyph(g, 32);
    EXPECT_EQ(f->cachedGlyphCount(), before + 1);
    // The atlas holds the coverage: some pixel inside the glyph's box is opaque.
    const Texture& atlas = f->atlas();
    // The glyph's uv holds its left, top, right and bottom as fractions of the atlas, so
    // multiplying by the atlas size gives pixel bounds.
    int x0 = int(a.uv.x * atlas.width), y0 = int(a.uv.y * atlas.height);
    int x1 = int(a.uv.z * atlas.width), y1 = int(a.uv.w * atlas.height);
    int opaque = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) opaque += atlas.pixels[(size_t(y) * atlas.width + x) * 4 + 3] > 200;
    EXPECT_GT(opaque, 20);
}

TEST_F(Drawing, BrokenFontFilesAreRefused) {
    std::string error;
    EXPECT_FALSE(Font::fromBytes({1, 2, 3, 4}, error));
    EXPECT_EQ(error, "not a TrueType font");
    EXPECT_FALSE(Font::fromFile("/nonexistent/font.ttf", error));
}

TEST_F(Drawing, FilledImageShowsPartOfItsSprite) {
    // 4 by 2 pixels at four bytes each make the 32 bytes.
    auto tex = Texture::fromPixels(4, 2, std::vector<uint8_t>(32, 255));
    auto sprite = Sprite::create(tex, {0, 0, 4, 2});
    Image& img = imageBox("Bar", 100, 100, 200, 20);
    img.sprite = sprite;
    img.type = ImageType::Filled;
    img.fillAmount = 0.25f;
    UiMesh mesh;
    img.buildMesh(mesh, {});
    ASSERT_EQ(mesh.quads.size(), 1u);
    EXPECT_EQ(mesh.texture, tex.get());
    // A quarter of the 200 wide image is 50, and the texture is cut at the same quarter rather
    // than squeezed into it.
    EXPECT_FLOAT_EQ(mesh.quads[0].pos[1].x - mesh.quads[0].pos[0].x, 50);
    EXPECT_FLOAT_EQ(mesh.quads[0].uv[1].x, 0.25f);
    img.fillOrigin = 1;  // from the right
    img.buildMesh(mesh, {});
    // Local x runs from -100 to 100 around the centre, so the right-hand quarter starts at 50 and
    // its texture part at 0.75.
    EXPECT_FLOAT_EQ(mesh.quads[0].pos[0].x, 50);
    EXPECT_FLOAT_EQ(mesh.quads[0].uv[0].x, 0.75f);
    img.fillAmount = 0;
    img.buildMesh(mesh, {});
    // The mesh still held a quad from the previous build, so this also shows that buildMesh
    // replaces the old contents.
    EXPECT_TRUE(mesh.quads.empty());
}

TEST_F(Drawing, SpriteRectanglesAndSlicing) {
    auto tex = Texture::fromPixels(64, 32, std::vector<uint8_t>(64 * 32 * 4, 255));
    auto sprite = Sprite::create(tex, {16, 8, 32, 16});
    // The rectangle spans x 16 to 48 of 64 and y 8 to 24 of 32, which gives 0.25 to 0.75 both
    // ways.
    EXPECT_EQ(sprite->uvRect(), Vec4(0.25f, 0.25f, 0.75f, 0.75f));
    sprite->border = {4, 4, 4, 4};
    Image& img = imageBox("Panel", 0, 0, 100, 50);
    img.sprite = sprite;
    img.type = ImageType::Sliced;
    UiMesh mesh;
    img.buildMesh(mesh, {});
    ASSERT_EQ(mesh.quads.size(), 9u);
    // The corners keep the border's size; the middle stretches.
    EXPECT_FLOAT_EQ(mesh.quads[0].pos[1].x - mesh.quads[0].pos[0].x, 4);
    // Quad 4 is the middle of the three by three grid: 100 - 4 - 4 = 92 wide.
    EXPECT_FLOAT_EQ(mesh.quads[4].pos[1].x - mesh.quads[4].pos[0].x, 92);
}

TEST_F(Drawing, SpriteAssetsCheckTheirRectangle) {
    JsonError err;
    auto doc = parseJson(R"({"type": "Sprite", "texture": null,
        "rect": [0, 0, 8, 8]})", "Bad sprite.json", err);
    ASSERT_TRUE(doc);
    std::vector<std::string> errors;
    EXPECT_FALSE(content().loadJsonAsset(*doc, "Test/Bad sprite", errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Bad sprite.json:1: field 'texture': a sprite needs a texture"), std::string::npos) << errors[0];
}

TEST_F(Drawing, ShadowAndOutlineDrawCopiesBehindTheGraphic) {
    Image& img = imageBox("Badge", 0, 0, 10, 10);
    img.color = {1, 0, 0, 0.5f};
    Outline& outline = img.object().addComponent<Outline>();
    outline.effectColor = {0, 0, 1, 1};
    outline.effectDistance = {2, -2};
    UiMesh mesh;
    img.buildMesh(mesh, {});
    // Four tinted copies and the image itself.
    ASSERT_EQ(mesh.quads.size(), 5u);
    EXPECT_EQ(mesh.quads[4].color, img.color);  // the original last, on top
    EXPECT_EQ(mesh.quads[0].color, Color(0, 0, 1, 0.5f));  // the graphic's alpha carries over
    EXPECT_FLOAT_EQ(mesh.quads[0].pos[0].x - mesh.quads[4].pos[0].x, 2);
    // The distance was (2, -2), yet this copy lies 2 higher: the outline also uses the offset with
    // its signs turned.
    EXPECT_FLOAT_EQ(mesh.quads[3].pos[0].y - mesh.quads[4].pos[0].y, 2);
    // Both effects act on the same graphic, so the outline is switched off to leave one shadow
    // copy and the original.
    outline.setEnabled(false);
    img.object().addComponent<Shadow>();
    img.buildMesh(mesh, {});
    ASSERT_EQ(mesh.quads.size(), 2u);
    EXPECT_FLOAT_EQ(mesh.quads[0].pos[0].y - mesh.quads[1].pos[0].y, -1);  // (1, -1): down
}

TEST_F(Drawing, OverlayGetsScreenQuadsInHierarchyOrderWithGroupAlpha) {
    Image& back = imageBox("Back", 100, 50, 200, 100);
    back.color = {0, 1, 0, 1};
    Image& front = imageBox("Front", 150, 60, 20, 20);
    auto& group = front.object().addComponent<CanvasGroup>();
    group.alpha = 0.5f;
    EXPECT_EQ(drawInterface(world, overlay), 2u);
    const auto pos = overlayPositions();
    ASSERT_EQ(pos.size(), 12u);
    // Corners clockwise from the top left, two triangles each.
    EXPECT_EQ(pos[0], Vec2(100, 50));
    EXPECT_EQ(pos[2], Vec2(300, 150));
    EXPECT_EQ(pos[6], Vec2(150, 60));
    const auto& batches = overlay.batches();
    EXPECT_EQ(batches.back().triangles.back().color.a, 0.5f);
    // A fully transparent group draws nothing.
    overlay.clear();
    group.alpha = 0;
    EXPECT_EQ(drawInterface(world, overlay), 1u);
    // Neither does an inactive branch.
    overlay.clear();
    back.object().setActive(false);
    EXPECT_EQ(drawInterface(world, overlay), 0u);
}

TEST_F(Drawing, TextIsDrawnFromTheFontAtlasAtScreenResolution) {
    canvas->scaleFactor = 2;  // two pixels per canvas unit
    Object& label = box("Label", 0, 0, 100, 40);
    Text& t = label.addComponent<Text>();
    t.text = "Go";
    t.fontSize = 20;
    const size_t quads = drawInterface(world, overlay);
    EXPECT_EQ(quads, 2u);
    auto f = t.usedFont();
    ASSERT_TRUE(f);
    EXPECT_EQ(overlay.batches().back().texture, &f->atlas());
    // The "G" was rasterised at 40 pixels: as tall on screen as its bitmap.
    const Font::Glyph g = f->glyph(f->glyphIndex('G'), 40);
    const auto pos = overlayPositions();
    EXPECT_NEAR(pos[2].y - pos[0].y, float(g.y1 - g.y0), 1e-3f);
}

}  // namespace
