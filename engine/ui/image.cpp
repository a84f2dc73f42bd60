/*
 * Builds an image's quads from its sprite and settings. populateMesh picks texture and colour,
 * takes the rectangle from drawRect, then follows one of three ways: nine slices through
 * addSliced, a part cut off by the fill amount, or one whole quad. Without a sprite texture it
 * uses Texture::white() and the full 0 to 1 range.
 */
#include "engine/ui/image.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"

namespace engine::ui {

void Image::reflect(TypeBuilder<Image>& t) {
    reflectGraphic(t);
    t.field("sprite", &Image::sprite)
        .field("imageType", &Image::type)  // "type" names the component in content
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillAmount", &Image::fillAmount)
        .field("preserveAspect", &Image::preserveAspect);
}

bool Image::setAnimatedProperty(std::string_view name, const float* v, int count) {
    if (name == "fillAmount" && count >= 1) {
        // Stored as given; populateMesh clamps it to 0..1 when it builds the quad.
        fillAmount = v[0];
        return true;
    }
    return Graphic::setAnimatedProperty(name, v, count);
}

Rect Image::drawRect() const {
    const RectTransform& rt = rectTransform();
    Rect r = rt.rect();
    // Both heights are divisors below, so zero or negative ones return the rectangle unchanged.
    // Sliced images also keep the full rectangle.
    if (!preserveAspect || !sprite || sprite->height() <= 0 || r.height <= 0 || type == ImageType::Sliced) return r;
    const float spriteRatio = sprite->width() / sprite->height();
    const float rectRatio = r.width / r.height;
    // Shrink one side, keeping the pivot point where it is.
    if (spriteRatio > rectRatio) {
        const float old = r.height;
        // A 200 by 100 sprite in a 100 by 100 rectangle has ratio 2 against 1, so the height
        // becomes 50. With pivot.y at 0.5 the lower edge then rises by 25.
        r.height = r.width / spriteRatio;
        r.y += (old - r.height) * rt.pivot.y;
    } else {
        const float old = r.width;
        r.width = r.height * spriteRatio;
        r.x += (old - r.width) * rt.pivot.x;
    }
    return r;
}

void Image::populateMesh(UiMesh& mesh, const MeshContext&) {
    mesh.texture = sprite && sprite->texture ? sprite->texture.get() : Texture::white().get();
    const Vec4 uv = sprite && sprite->texture ? sprite->uvRect() : Vec4(0, 0, 1, 1);
    const Color c = drawColor();
    Rect r = drawRect();
    // A sliced image whose sprite has no border falls through to the single quad at the end.
    if (type == ImageType::Sliced && sprite && sprite->hasBorder()) {
        addSliced(mesh, r, c);
        return;
    }
    if (type == ImageType::Filled) {
        const float f = std::clamp(fillAmount, 0.f, 1.f);
        if (f <= 0) return;
        Vec4 u = uv;
        if (fillMethod == FillMethod::Horizontal) {
            // Rectangle and texture range shrink by the same share, so the sprite is cut off, not
            // squeezed: at 0.25 a 200 wide image shows 50 units and a quarter of its u range.
            const float w = r.width * f, du = (uv.z - uv.x) * f;
            if (fillOrigin == 1) {
                r.x += r.width - w;
                u.x = uv.z - du;
            } else {
                u.z = uv.x + du;
            }
            r.width = w;
        } else {
            // v runs top to bottom in the texture, y bottom to top on screen.
            const float h = r.height * f, dv = (uv.w - uv.y) * f;
            if (fillOrigin == 1) {
                r.y += r.height - h;
                u.w = uv.y + dv;
            } else {
                u.y = uv.w - dv;
            }
            r.height = h;
        }
        mesh.addRect(r, u, c);
        return;
    }
    mesh.addRect(r, uv, c);
}

void Image::addSliced(UiMesh& mesh, const Rect& r, const Color& c) const {
    // Border in sprite pixels, drawn one canvas unit per pixel, shrunk when the
    // rectangle is smaller than the two borders.
    const Vec4 b = sprite->border;  // left, top, right, bottom
    const Vec4 uv = sprite->uvRect();
    const float pw = sprite->width(), ph = sprite->height();
    float left = b.x, right = b.z, top = b.y, bottom = b.w;
    // Borders of 30 and 30 in a width of 40 give k = 40 / 60, so each becomes 20 and the middle
    // column has no width.
    if (left + right > r.width && left + right > 0) {
        const float k = r.width / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > r.height && top + bottom > 0) {
        const float k = r.height / (top + bottom);
        top *= k;
        bottom *= k;
    }
    const float xs[4] = {r.x, r.x + left, r.x + r.width - right, r.x + r.width};
    const float ys[4] = {r.y + r.height, r.y + r.height - top, r.y + bottom, r.y};  // top to bottom
    // The texture cuts use the unshrunk border, so a shrunk corner still shows all of its border
    // pixels, only smaller.
    const float us[4] = {uv.x, uv.x + (uv.z - uv.x) * b.x / pw, uv.z - (uv.z - uv.x) * b.z / pw, uv.z};
    const float vs[4] = {uv.y, uv.y + (uv.w - uv.y) * b.y / ph, uv.w - (uv.w - uv.y) * b.w / ph, uv.w};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const Rect cell{xs[col], ys[row + 1], xs[col + 1] - xs[col], ys[row] - ys[row + 1]};
            // A missing border or a squeezed-out middle gives an empty cell, so fewer than nine
            // quads may result.
            if (cell.width <= 0 || cell.height <= 0) continue;
            mesh.addRect(cell, {us[col], vs[row], us[col + 1], vs[row + 1]}, c);
        }
}

}  // namespace engine::ui
