#pragma once
// The directional light's shadow maps that follow the camera: up to four cascades, each
// covering a slice of the view out to the shadow distance, fitted closely (sharper, but
// shimmering as the camera turns) or stably (a sphere around the slice, moved in whole
// texels).
#include "engine/core/math.h"
#include "engine/render/quality.h"

namespace engine::render {

struct CascadeInput {
    Mat4 cameraToWorld{1};  // the camera's pose (inverse view)
    float fovY = 1;         // radians
    float aspect = 1;
    float nearClip = 0.3f;
    float farClip = 1000;
    float shadowDistance = 50;
    int cascades = 0;  // 0 (one map), 2 or 4
    ShadowProjection fit = ShadowProjection::StableFit;
    int resolution = 1024;  // texels per side of each map
    Vec3 lightDirection{0, -1, 0};
    // How far towards the light, beyond a slice, casters still throw shadows into it.
    float casterReach = 200;
};

struct CascadeSet {
    int count = 0;  // maps: 1, 2 or 4; 0 when there are no shadows
    Mat4 lightView{1};
    Mat4 viewProjection[4];  // world to each map's clip space
    float splitFar[4] = {};  // view depth where each cascade ends
    Vec3 boxMin[4], boxMax[4];  // each map's box in light view space
    // Where map i lies in the atlas: tilesX x tilesY tiles.
    int tilesX = 1, tilesY = 1;
    Vec2 tileOffset(int i) const { return {static_cast<float>(i % tilesX) / tilesX, static_cast<float>(i / tilesX) / tilesY}; }
    Vec2 tileScale() const { return {1.f / tilesX, 1.f / tilesY}; }
    // World to atlas texture space ([0, 1] uv and depth) for map i.
    Mat4 atlasMatrix(int i) const;
};

// The split distances as fractions of the shadow distance.
int cascadeSplits(int cascades, float out[4]);
CascadeSet computeCascades(const CascadeInput& in);

}  // namespace engine::render
