#include "engine/render/texture.h"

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

const std::shared_ptr<Texture>& Texture::white() {
    static const std::shared_ptr<Texture> w = [] {
        auto t = solid(255, 255, 255, 255);
        t->mipmaps = false;
        return t;
    }();
    return w;
}

}  // namespace engine
