#pragma once
// The sums of the renderers' walk, made four lanes at a time where the processor has SSE:
// a part's bounds centre in the world, its largest scale and the frustum test. Each lane
// does the same products and sums in the same order as the plain code beside it, so the
// results are the same to the bit either way.
#include <algorithm>
#include <cmath>

#include "engine/core/math.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::render {

#if defined(__SSE2__)
using Lanes = __m128;
[[gnu::always_inline]] inline Lanes columnOf(const Mat4& m, int k) { return _mm_loadu_ps(&m[k][0]); }
[[gnu::always_inline]] inline Vec3 toVec3(Lanes v) {
    alignas(16) float f[4];
    _mm_store_ps(f, v);
    return {f[0], f[1], f[2]};
}
// The point `p` through the affine matrix `m` (lane w is not used).
[[gnu::always_inline]] inline Lanes transformPointLanes(const Mat4& m, const Vec3& p) {
    Lanes r = _mm_add_ps(columnOf(m, 3), _mm_mul_ps(columnOf(m, 0), _mm_set1_ps(p.x)));
    r = _mm_add_ps(r, _mm_mul_ps(columnOf(m, 1), _mm_set1_ps(p.y)));
    return _mm_add_ps(r, _mm_mul_ps(columnOf(m, 2), _mm_set1_ps(p.z)));
}
#endif

// The same point as a vector: m[3] + m[0] * p.x + m[1] * p.y + m[2] * p.z.
inline Vec3 transformPoint(const Mat4& m, const Vec3& p) {
#if defined(__SSE2__)
    return toVec3(transformPointLanes(m, p));
#else
    return Vec3(m[3]) + Vec3(m[0]) * p.x + Vec3(m[1]) * p.y + Vec3(m[2]) * p.z;
#endif
}

// The length of the longest of the matrix's three axes.
inline float largestScale(const Mat4& m) {
#if defined(__SSE2__)
    Lanes x = columnOf(m, 0), y = columnOf(m, 1), z = columnOf(m, 2), w = _mm_setzero_ps();
    _MM_TRANSPOSE4_PS(x, y, z, w);  // x holds the three axes' x, and so on
    const Lanes squares = _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z));
    alignas(16) float s[4];
    _mm_store_ps(s, squares);
    const float a = s[0], b = s[1], c = s[2];
#else
    const float a = glm::dot(Vec3(m[0]), Vec3(m[0])), b = glm::dot(Vec3(m[1]), Vec3(m[1])), c = glm::dot(Vec3(m[2]), Vec3(m[2]));
#endif
    return std::sqrt(std::max(a, std::max(b, c)));
}

// The six planes of a view-projection matrix, facing in, of unit normal.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& m) {
        auto row = [&m](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        const Vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
        for (int i = 0; i < 6; ++i) planes[i] = p[i] / glm::length(Vec3(p[i]));
        // Lanes 6 and 7 repeat the first two planes, which changes no answer.
        for (int i = 0; i < 8; ++i) {
            x_[i] = planes[i % 6].x;
            y_[i] = planes[i % 6].y;
            z_[i] = planes[i % 6].z;
            w_[i] = planes[i % 6].w;
        }
    }
    // Whether the sphere at `c` of radius `r` is not wholly behind any plane.
    bool sees(const Vec3& c, float r) const {
#if defined(__SSE2__)
        const Lanes cx = _mm_set1_ps(c.x), cy = _mm_set1_ps(c.y), cz = _mm_set1_ps(c.z), nr = _mm_set1_ps(-r);
        const auto behind = [&](int at) {
            Lanes d = _mm_add_ps(_mm_mul_ps(_mm_load_ps(x_ + at), cx), _mm_mul_ps(_mm_load_ps(y_ + at), cy));
            d = _mm_add_ps(d, _mm_mul_ps(_mm_load_ps(z_ + at), cz));
            d = _mm_add_ps(d, _mm_load_ps(w_ + at));
            return _mm_cmplt_ps(d, nr);
        };
        return _mm_movemask_ps(_mm_or_ps(behind(0), behind(4))) == 0;
#else
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), c) + p.w < -r) return false;
        return true;
#endif
    }

private:
    alignas(16) float x_[8], y_[8], z_[8], w_[8];
};

}  // namespace engine::render
