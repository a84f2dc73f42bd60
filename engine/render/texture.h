#pragma once
// Textures: RGBA8 pixels kept on the CPU and uploaded by the renderer when first drawn.
// Loaded from PNG content ("Pictures/grass") or made in code (font atlases, sprites).
// Textures with mipmaps follow the quality settings' size limit; the others (interface
// pictures, font atlases) always upload at full size.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/render/gpu_object.h"

namespace engine {

class Texture : public Asset {
public:
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4, rows top to bottom
    bool filterLinear = true;
    bool repeat = false;
    bool mipmaps = true;
    // Anisotropic filtering this texture asks for (1 = none); see Quality::anisotropicFiltering.
    int anisoLevel = 1;
    // Drawn into by a camera (see RenderTexture): its pixels live on the device only.
    bool renderTarget = false;

    // Bumped when the pixels change so the renderer uploads them again.
    uint32_t version = 1;
    // The renderer's own object for this texture (0 until uploaded; 0 when headless).
    mutable uint32_t gpuHandle = 0;
    mutable uint32_t gpuVersion = 0;
    mutable std::shared_ptr<render::GpuObject> gpu;

    static std::shared_ptr<Texture> fromPixels(int w, int h, std::vector<uint8_t> rgba);
    static std::shared_ptr<Texture> solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
    // A 1x1 white texture shared by everything untextured.
    static const std::shared_ptr<Texture>& white();
    // Reads a PNG file (the content loader for ".png"). Null and `error` when it cannot.
    static std::shared_ptr<Texture> loadPng(const std::string& file, std::string& error);
    // The texture at `1 / 2^steps` of its size (box filtered, at least 1x1).
    static std::vector<uint8_t> halved(const std::vector<uint8_t>& rgba, int w, int h, int steps, int& outW, int& outH);
};

// A texture a camera draws into (a camera's targetTexture), shown by interface images
// like any other texture. Its size comes from content:
//   { "type": "RenderTexture", "width": 512, "height": 512 }
class RenderTexture : public Texture {
public:
    RenderTexture();
    static void reflect(TypeBuilder<RenderTexture>& t);
};

}  // namespace engine
