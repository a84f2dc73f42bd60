// A lone capsule's bounds as the physics scene works them out for a crowd's characters: for
// capsules along each axis, at any turn and place, they hold every point of the capsule with
// the contact margin around it (bounds that miss a part would let a blow pass through a
// unit), and reach no further than the corners of the box around the capsule, turned, with
// that margin (wider bounds would pair units that are apart).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/detail/capsule_bounds.h"

using engine::physics::detail::capsuleHalfExtents;
using engine::physics::detail::capsuleWorldBounds;

namespace {

struct AxisCase {
    const char* name;
    std::unique_ptr<btCapsuleShape> (*make)(float radius, float height);
};

// Rounding allowance: a few float steps of the largest coordinate in play.
float slack(const btTransform& t, float size) { return 1e-6f * (t.getOrigin().length() + size) + 1e-6f; }

}  // namespace

TEST(CapsuleBounds, HoldTheCapsuleAndReachNoFurtherThanItsTurnedBox) {
    const AxisCase cases[] = {
        {"along x", [](float r, float h) -> std::unique_ptr<btCapsuleShape> { return std::make_unique<btCapsuleShapeX>(r, h); }},
        {"upright", [](float r, float h) { return std::make_unique<btCapsuleShape>(r, h); }},
        {"along z", [](float r, float h) -> std::unique_ptr<btCapsuleShape> { return std::make_unique<btCapsuleShapeZ>(r, h); }},
    };
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> unit(-1, 1), size(0.05f, 2), place(-300, 300), angle(-3.2f, 3.2f);
    const float margin = gContactBreakingThreshold;
    for (const AxisCase& c : cases) {
        for (int shapeRound = 0; shapeRound < 20; ++shapeRound) {
            const std::unique_ptr<btCapsuleShape> shape = c.make(size(rng), 2 * size(rng));
            const float r = shape->getRadius(), h = shape->getHalfHeight();
            const int up = shape->getUpAxis();
            const btVector3 half = capsuleHalfExtents(*shape);
            for (int pose = 0; pose < 500; ++pose) {
                // Half the poses only turn about the vertical, as a walking unit does.
                const btQuaternion turn = pose % 2 ? btQuaternion(btVector3(0, 1, 0), angle(rng))
                                                   : btQuaternion(unit(rng), unit(rng), unit(rng), unit(rng) + 1.5f).normalized();
                const btTransform t(turn, btVector3(place(rng), place(rng) / 100, place(rng)));
                btVector3 lo, hi;
                capsuleWorldBounds(t, half, lo, hi);
                const float tol = slack(t, r + h);
                SCOPED_TRACE(::testing::Message() << c.name << ", shape " << shapeRound << ", pose " << pose);

                // Every point of the capsule: each end sphere's centre pushed out by the radius
                // along the world's axes (the farthest points of a sphere along them).
                btVector3 axis(0, 0, 0);
                axis[up] = h;
                for (const float end : {-1.f, 1.f}) {
                    const btVector3 centre = t(axis * end);
                    for (int k = 0; k < 3; ++k) {
                        ASSERT_LE(lo[k], centre[k] - r - margin + tol) << "axis " << k;
                        ASSERT_GE(hi[k], centre[k] + r + margin - tol) << "axis " << k;
                    }
                }
                // No further than the turned box's corners.
                btVector3 boxLo(1e30f, 1e30f, 1e30f), boxHi(-1e30f, -1e30f, -1e30f);
                for (int corner = 0; corner < 8; ++corner) {
                    btVector3 box(r, r, r);
                    box[up] = r + h;
                    const btVector3 local(corner & 1 ? box.x() : -box.x(), corner & 2 ? box.y() : -box.y(),
                                          corner & 4 ? box.z() : -box.z());
                    const btVector3 p = t(local);
                    boxLo.setMin(p);
                    boxHi.setMax(p);
                }
                for (int k = 0; k < 3; ++k) {
                    ASSERT_GE(lo[k], boxLo[k] - margin - tol) << "axis " << k;
                    ASSERT_LE(hi[k], boxHi[k] + margin + tol) << "axis " << k;
                }
            }
        }
    }
}
