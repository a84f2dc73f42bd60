// The culling walk's sums, four lanes at a time: they must give exactly what the plain
// sums give, to the bit, so that a frame culls and places every part as it always did.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "engine/render/cull_math.h"

using engine::Mat4;
using engine::Vec3;
using engine::Vec4;
using engine::render::Frustum;

namespace {

// Starts from the translation column and adds the x, y and z columns in that order. Float addition
// is not associative, so regrouping these terms can change the last bit and with it what the tests
// demand.
Vec3 plainTransformPoint(const Mat4& m, const Vec3& p) {
    return Vec3(m[3]) + Vec3(m[0]) * p.x + Vec3(m[1]) * p.y + Vec3(m[2]) * p.z;
}

// Compares squared column lengths and takes one root at the end: scales of 0.2, 3 and 1.5 give
// about 0.04, 9 and 2.25, hence 3. The nesting of std::max matters when a length is not a number,
// because std::max returns its first argument if the comparison is false. With b not a number, the
// inner call returns b and the outer one then returns a.
float plainLargestScale(const Mat4& m) {
    const float a = glm::dot(Vec3(m[0]), Vec3(m[0])), b = glm::dot(Vec3(m[1]), Vec3(m[1])), c = glm::dot(Vec3(m[2]), Vec3(m[2]));
    return std::sqrt(std::max(a, std::max(b, c)));
}

// A sphere is out once its centre lies more than r behind some plane; at exactly -r it still
// counts as seen. A centre that is not a number fails each comparison and so is seen. A radius of
// -1 asks the centre to be at least 1 inside each plane.
bool plainSees(const Frustum& f, const Vec3& c, float r) {
    for (const Vec4& p : f.planes)
        if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    return true;
}

// Comparing the bit patterns tells 0 from -0 and lets a not-a-number match itself, neither of
// which == on floats does.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

void expectSameBits(const Vec3& a, const Vec3& b, const char* what) {
    for (int k = 0; k < 3; ++k) EXPECT_EQ(bits(a[k]), bits(b[k])) << what << ", component " << k;
}

// Scales first, then rotates, then moves, as the product applies to a point from right to left.
Mat4 pose(const Vec3& at, const Vec3& eulerDegrees, const Vec3& scale) {
    const Mat4 t = glm::translate(Mat4(1), at);
    const Mat4 r = glm::mat4_cast(glm::quat(glm::radians(eulerDegrees)));
    return t * r * glm::scale(Mat4(1), scale);
}

}  // namespace

TEST(CullMath, PointsAndScalesMatchThePlainSumsToTheBit) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        Mat4 m;
        Vec3 p;
    };
    Mat4 withNan = pose({1, 2, 3}, {10, 20, 30}, {1, 1, 1});
    // This is the z entry of the y column, so it spoils just the z of the transformed point; x and
    // y must still match as numbers.
    withNan[1][2] = nan;
    std::vector<Case> cases = {
        {"identity", Mat4(1), {0.25f, -0.5f, 2}},
        {"a limb of a scaled unit", pose({40.3f, 0.95f, -12.7f}, {-150, 15, 10}, {0.95f, 0.95f, 0.95f}), {0, 0.31f, 0.02f}},
        {"uneven scale", pose({-3, 0, 7}, {0, 90, 0}, {0.2f, 3, 1.5f}), {1, 1, 1}},
        {"far from the origin", pose({1.0e6f, -2.5e5f, 3.3e6f}, {33, -71, 5}, {1, 1, 1}), {1e-3f, 2e-3f, -4e-3f}},
        {"a column that is not a number", withNan, {1, 2, 3}},
    };
    // The fixed seed repeats the same cases on each run, so a failure can be reproduced.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> any(-500, 500), angle(-180, 180), scale(0.01f, 8);
    for (int i = 0; i < 500; ++i)
        cases.push_back({"random", pose({any(rng), any(rng), any(rng)}, {angle(rng), angle(rng), angle(rng)},
                                        {scale(rng), scale(rng), scale(rng)}),
                         {any(rng) / 100, any(rng) / 100, any(rng) / 100}});
    for (const Case& c : cases) {
        expectSameBits(engine::render::transformPoint(c.m, c.p), plainTransformPoint(c.m, c.p), c.what);
        EXPECT_EQ(bits(engine::render::largestScale(c.m)), bits(plainLargestScale(c.m))) << c.what;
    }
}

TEST(CullMath, TheFrustumTestAgreesWithThePlaneByPlaneTest) {
    const Mat4 view = glm::lookAt(Vec3(0, 120, -220), Vec3(0, 0, 0), Vec3(0, 1, 0));
    // Built from projection times view, so the planes are in world space and the centres below are
    // world positions.
    const Frustum f(glm::perspective(glm::radians(60.f), 16.f / 9, 0.3f, 600.f) * view);
    struct Case {
        const char* what;
        Vec3 centre;
        float radius;
    };
    std::vector<Case> cases = {
        {"in the middle of the view", {0, 0, 0}, 1},
        {"behind the camera", {0, 130, -260}, 1},
        {"beyond the far plane", {0, -300, 500}, 1},
        {"a huge sphere around everything", {0, 0, 0}, 1e5f},
        {"a point", {10, 0, 10}, 0},
        {"a negative radius", {0, 0, 0}, -1},
        {"not a number", {std::numeric_limits<float>::quiet_NaN(), 0, 0}, 1},
    };
    // Spheres that just touch a plane, all along it, where the rounding of the sums decides.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> any(-700, 700), radius(0, 30);
    for (const Vec4& p : f.planes) {
        const Vec3 n(p);
        // For a unit normal this is the plane's point nearest the origin: n · on + w = -w + w = 0.
        const Vec3 on = -n * p.w;
        // The helper axis switches to X when the normal is nearly vertical, since its cross
        // product with Y would then be close to zero and could not be normalized reliably.
        const Vec3 along = glm::normalize(glm::cross(n, std::abs(n.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0)));
        const Vec3 across = glm::cross(n, along);
        for (int i = 0; i < 500; ++i) {
            const float r = radius(rng);
            // Moving along the plane leaves the distance unchanged, and stepping back by r puts it
            // at -r, right on the limit that plainSees compares with.
            cases.push_back({"touching a plane", on + along * any(rng) + across * any(rng) - n * r, r});
        }
    }
    for (int i = 0; i < 4000; ++i) cases.push_back({"random", {any(rng), any(rng) / 3, any(rng)}, radius(rng)});
    // Agreement alone would also hold if each sphere were culled, so the seen ones are counted and
    // checked against both ends.
    int seen = 0;
    for (const Case& c : cases) {
        const bool expected = plainSees(f, c.centre, c.radius);
        EXPECT_EQ(f.sees(c.centre, c.radius), expected) << c.what;
        seen += expected;
    }
    // The random spheres fall on both sides, so both answers are exercised.
    EXPECT_GT(seen, 100);
    EXPECT_LT(seen, static_cast<int>(cases.size()) - 100);
}
