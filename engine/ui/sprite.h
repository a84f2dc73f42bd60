#pragma once
// Sprites: a rectangle of a texture with a pivot and an optional nine-slice border.
//
//   {"type": "Sprite", "texture": "UiDemo/badge", "rect": [0, 0, 64, 64],
//    "pivot": [0.5, 0.5], "border": [8, 8, 8, 8]}
//
// "rect" is x, y, width, height in texture pixels from the top-left corner of the texture
// (all zeros: the whole texture); "border" is left, top, right, bottom in pixels.
#include <memory>

#include "engine/content/registry.h"
#include "engine/render/texture.h"

namespace engine::ui {

class Sprite : public Asset {
public:
    std::shared_ptr<Texture> texture;
    Vec4 rect{0, 0, 0, 0};
    Vec2 pivot{0.5f, 0.5f};
    Vec4 border{0, 0, 0, 0};

    // A sprite cut from `texture` over `rect` (x, y from the top left, width, height).
    static std::shared_ptr<Sprite> create(std::shared_ptr<Texture> texture, const Vec4& rect, Vec2 pivot = {0.5f, 0.5f});

    // The rectangle in pixels (the whole texture when none was given).
    Vec4 pixelRect() const;
    // u0, v0 (top left), u1, v1 (bottom right) in the texture.
    Vec4 uvRect() const;
    float width() const { return pixelRect().z; }
    float height() const { return pixelRect().w; }
    bool hasBorder() const { return border != Vec4(0); }

    static void reflect(TypeBuilder<Sprite>& t);
};

}  // namespace engine::ui
