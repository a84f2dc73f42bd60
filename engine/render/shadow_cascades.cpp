/*
 * Fits one orthographic light-space box around each depth slice of the camera's view and turns it
 * into a world-to-clip matrix. computeCascades takes the split fractions from cascadeSplits, walks
 * the slices from near to far, and starts each where the previous one ended. atlasMatrix then maps
 * a finished cascade into its tile of the shared atlas.
 */
#include "engine/render/shadow_cascades.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine::render {

// Counts round down to a supported number: 3 gives two maps, 0 gives one. The last fraction is 1,
// so the final cascade reaches the full distance.
int cascadeSplits(int cascades, float out[4]) {
    if (cascades >= 4) {
        const float f[4] = {0.067f, 0.2f, 0.467f, 1};
        std::copy(f, f + 4, out);
        return 4;
    }
    if (cascades >= 2) {
        out[0] = 0.33f;
        out[1] = 1;
        return 2;
    }
    out[0] = 1;
    return 1;
}

Mat4 CascadeSet::atlasMatrix(int i) const {
    const Vec2 s = tileScale(), o = tileOffset(i);
    // clip [-1, 1] to [0, 1], then into the tile.
    Mat4 m(1);
    // With four maps, map 3 has scale 0.5 and offset (0.5, 0.5): x becomes 0.25 * x + 0.75, so
    // clip -1 to 1 lands on 0.5 to 1.
    m[0][0] = 0.5f * s.x;
    m[1][1] = 0.5f * s.y;
    m[2][2] = 0.5f;
    m[3] = Vec4(o.x + 0.5f * s.x, o.y + 0.5f * s.y, 0.5f, 1);
    return m * viewProjection[i];
}

CascadeSet computeCascades(const CascadeInput& in) {
    CascadeSet set;
    const float far = std::min(in.shadowDistance, in.farClip);
    // The set goes back with count 0, meaning no shadows; the negated test also catches a NaN near
    // distance.
    if (!(far > in.nearClip) || in.resolution <= 0) return set;
    float splits[4];
    set.count = cascadeSplits(in.cascades, splits);
    set.tilesX = set.count == 1 ? 1 : 2;
    set.tilesY = set.count == 4 ? 2 : 1;

    const Vec3 dir = glm::normalize(in.lightDirection);
    // An up vector parallel to the light would leave lookAtLH without a valid basis, so a nearly
    // vertical light uses z.
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    set.lightView = glm::lookAtLH(Vec3(0), dir, up);
    const float tanY = std::tan(in.fovY * 0.5f), tanX = tanY * in.aspect;

    float sliceNear = in.nearClip;
    for (int i = 0; i < set.count; ++i) {
        // Keeps a slice from being empty or reversed: near 5, far 50 and a first fraction of 0.067
        // would end at 3.35, so it ends at 5.001.
        const float sliceFar = std::max(far * splits[i], sliceNear + 1e-3f);
        set.splitFar[i] = sliceFar;
        Vec3 corners[8];
        for (int k = 0; k < 8; ++k) {
            // The bits of k pick the corner: 1 is right, 2 is top, 4 is the far plane.
            const float d = k & 4 ? sliceFar : sliceNear;
            const Vec3 view((k & 1 ? 1.f : -1.f) * tanX * d, (k & 2 ? 1.f : -1.f) * tanY * d, d);
            corners[k] = Vec3(set.lightView * in.cameraToWorld * Vec4(view, 1));
        }
        Vec3 lo(1e30f), hi(-1e30f);
        if (in.fit == ShadowProjection::StableFit) {
            // A sphere whose size does not change as the camera turns, moved in whole texels.
            Vec3 centre(0);
            for (const Vec3& c : corners) centre += c / 8.f;
            float radius = 0;
            for (const Vec3& c : corners) radius = std::max(radius, glm::length(c - centre));
            // Rounding up to sixteenths hides float noise in the radius, which would otherwise
            // change the texel size and undo the snapping below.
            radius = std::ceil(radius * 16.f) / 16.f;
            const float texel = 2 * radius / static_cast<float>(in.resolution);
            centre.x = std::floor(centre.x / texel) * texel;
            centre.y = std::floor(centre.y / texel) * texel;
            lo = centre - Vec3(radius);
            hi = centre + Vec3(radius);
        } else {
            for (const Vec3& c : corners) {
                lo = glm::min(lo, c);
                hi = glm::max(hi, c);
            }
        }
        // Light view z grows away from the light, so lowering the near side takes in casters
        // standing between the light and the slice.
        lo.z -= in.casterReach;
        set.boxMin[i] = lo;
        set.boxMax[i] = hi;
        set.viewProjection[i] = glm::orthoLH_NO(lo.x, hi.x, lo.y, hi.y, lo.z, hi.z) * set.lightView;
        sliceNear = sliceFar;
    }
    return set;
}

}  // namespace engine::render
