/*
 * Builds textures from raw pixels, a single colour or a PNG file, and shrinks RGBA8 images on the
 * CPU. The factories end in fromPixels, which takes over the pixel buffer without checking it
 * against the size. RenderTexture starts with no pixels, and its size is checked after loading.
 */
#include "engine/render/texture.h"

#include <algorithm>

#include "engine/render/image_files.h"

namespace engine {

std::shared_ptr<Texture> Texture::fromPixels(int w, int h, std::vector<uint8_t> rgba) {
    auto t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    t->pixels = std::move(rgba);
    return t;
}

std::shared_ptr<Texture> Texture::solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return fromPixels(1, 1, {r, g, b, a});
}

// Built on the first call and shared from then on, so a change made through the pointer shows
// wherever it is used.
const std::shared_ptr<Texture>& Texture::white() {
    static const std::shared_ptr<Texture> w = [] {
        auto t = solid(255, 255, 255, 255);
        t->mipmaps = false;
        return t;
    }();
    return w;
}

std::shared_ptr<Texture> Texture::loadPng(const std::string& file, std::string& error) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!render::readPng(file, rgba, w, h, error)) return nullptr;
    return fromPixels(w, h, std::move(rgba));
}

// Each step averages 2x2 blocks and stops early at 1x1: a 5x3 image with two steps goes to 2x1,
// then 1x1. With zero steps the result is a plain copy.
std::vector<uint8_t> Texture::halved(const std::vector<uint8_t>& src, int w, int h, int steps, int& outW, int& outH) {
    std::vector<uint8_t> cur = src;
    for (int s = 0; s < steps && (w > 1 || h > 1); ++s) {
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        std::vector<uint8_t> next(static_cast<size_t>(nw) * nh * 4);
        for (int y = 0; y < nh; ++y)
            for (int x = 0; x < nw; ++x)
                for (int c = 0; c < 4; ++c) {
                    int sum = 0, n = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx) {
                            // The clamp matters once a side is down to 1: the same row or column
                            // is read twice, so n stays 4. An odd width above 1 loses its last
                            // column, as 5 halves to 2 and reads columns 0 to 3.
                            const int sx = std::min(w - 1, x * 2 + dx), sy = std::min(h - 1, y * 2 + dy);
                            sum += cur[(static_cast<size_t>(sy) * w + sx) * 4 + c];
                            ++n;
                        }
                    // Adding n / 2 rounds to nearest: a sum of 10 over 4 samples gives 3, not 2,
                    // so repeated halving does not steadily darken the image.
                    next[(static_cast<size_t>(y) * nw + x) * 4 + c] = static_cast<uint8_t>((sum + n / 2) / n);
                }
        cur = std::move(next);
        w = nw;
        h = nh;
    }
    outW = w;
    outH = h;
    return cur;
}

}  // namespace engine

namespace engine {

RenderTexture::RenderTexture() {
    width = 256;
    height = 256;
    mipmaps = false;
    renderTarget = true;
}

void RenderTexture::reflect(TypeBuilder<RenderTexture>& t) {
    t.field("width", &RenderTexture::width).field("height", &RenderTexture::height).afterLoad(
        [](RenderTexture& r, const Json&, LoadContext& ctx) {
            // Returning false marks the load as failed, so a zero, negative or oversized side is
            // caught here, before a camera draws into it.
            if (r.width < 1 || r.height < 1 || r.width > 4096 || r.height > 4096) {
                ctx.errorAt("/width", "a render texture is 1 to 4096 pixels on each side");
                return false;
            }
            return true;
        });
}

}  // namespace engine
