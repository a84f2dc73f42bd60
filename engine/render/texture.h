#pragma once
// Textures: RGBA8 pixels kept on the CPU and uploaded by the renderer when first drawn.
// Loaded from PNG content ("Pictures/grass") or made in code (font atlases, sprites).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/registry.h"

namespace engine {

class Texture : public Asset {
public:
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4, rows top to bottom
    bool filterLinear = true;
    bool repeat = false;
    bool mipmaps = true;

    // Bumped when the pixels change so the renderer uploads them again.
    uint32_t version = 1;
    // The renderer's own object for this texture (0 until uploaded; 0 when headless).
    mutable uint32_t gpuHandle = 0;
    mutable uint32_t gpuVersion = 0;

    static std::shared_ptr<Texture> fromPixels(int w, int h, std::vector<uint8_t> rgba);
    static std::shared_ptr<Texture> solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
    // A 1x1 white texture shared by everything untextured.
    static const std::shared_ptr<Texture>& white();
};

}  // namespace engine
