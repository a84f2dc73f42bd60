/*
 * Describes a cut-out of a texture in pixels, converts it to texture coordinates and checks it
 * when content is loaded. The load check rejects a sprite whose rectangle or border does not fit;
 * create performs no such check, so its callers must pass a rectangle that does.
 */
#include "engine/ui/sprite.h"

#include <fmt/format.h>

namespace engine::ui {

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture> texture, const Vec4& rect, Vec2 pivot) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    return s;
}

Vec4 Sprite::pixelRect() const {
    // If either width or height is not positive, the whole texture is used and the given x and y
    // are ignored.
    if (rect.z <= 0 || rect.w <= 0) {
        if (texture) return {0, 0, float(texture->width), float(texture->height)};
        return {0, 0, 0, 0};
    }
    return rect;
}

Vec4 Sprite::uvRect() const {
    if (!texture || texture->width <= 0 || texture->height <= 0) return {0, 0, 1, 1};
    const Vec4 r = pixelRect();
    const float w = float(texture->width), h = float(texture->height);
    // Pixels divide by the texture's size: in a 128x64 texture, the rectangle [64, 0, 32, 32]
    // becomes 0.5, 0, 0.75, 0.5.
    return {r.x / w, r.y / h, (r.x + r.z) / w, (r.y + r.w) / h};
}

void Sprite::reflect(TypeBuilder<Sprite>& t) {
    t.field("texture", &Sprite::texture).field("rect", &Sprite::rect).field("pivot", &Sprite::pivot).field("border", &Sprite::border);
    t.afterLoad([](Sprite& s, const Json&, LoadContext& ctx) {
        // Comes first because the checks below read the texture's size.
        if (!s.texture) {
            ctx.errorAt("/texture", "a sprite needs a texture");
            return false;
        }
        const Vec4 r = s.rect;
        if (r.x < 0 || r.y < 0 || r.z < 0 || r.w < 0 || r.x + r.z > s.texture->width || r.y + r.w > s.texture->height) {
            ctx.errorAt("/rect", fmt::format("the rectangle [{}, {}, {}, {}] does not fit the {}x{} texture", r.x, r.y, r.z, r.w,
                                             s.texture->width, s.texture->height));
            return false;
        }
        const Vec4 b = s.border;
        // The border is measured against the resolved rectangle, since an all-zero rect stands for
        // the whole texture. Opposite sides may meet but not overlap: 32 and 32 fit a width of 64.
        const Vec4 pr = s.pixelRect();
        if (b.x < 0 || b.y < 0 || b.z < 0 || b.w < 0 || b.x + b.z > pr.z || b.y + b.w > pr.w) {
            ctx.errorAt("/border", "the border is larger than the sprite");
            return false;
        }
        return true;
    });
}

}  // namespace engine::ui
