// A lone capsule's bounds as the physics scene works them out for a crowd's characters,
// against the collision world's own: the same bits, for capsules along each axis, at any
// turn and place. A unit whose bounds differ in the last bit would meet others a step
// earlier or later, and the battle would go another way.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <random>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/detail/capsule_bounds.h"

using engine::physics::detail::capsuleHalfExtents;
using engine::physics::detail::capsuleWorldBounds;

namespace {

// A collision world of one capsule: its bounds are whatever the world sets on the proxy.
struct OneCapsuleWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::unique_ptr<btCapsuleShape> shape;
    btCollisionObject object;

    explicit OneCapsuleWorld(std::unique_ptr<btCapsuleShape> s) : shape(std::move(s)) {
        object.setCollisionShape(shape.get());
        object.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        world.addCollisionObject(&object);
    }
    ~OneCapsuleWorld() { world.removeCollisionObject(&object); }
};

bool sameBits(const btVector3& a, const btVector3& b) {
    for (int i = 0; i < 3; ++i)
        if (std::bit_cast<uint32_t>(a[i]) != std::bit_cast<uint32_t>(b[i])) return false;
    return true;
}

struct AxisCase {
    const char* name;
    std::unique_ptr<btCapsuleShape> (*make)(float radius, float height);
};

}  // namespace

TEST(CapsuleBounds, MatchTheCollisionWorldsBitForBit) {
    const AxisCase cases[] = {
        {"along x", [](float r, float h) -> std::unique_ptr<btCapsuleShape> { return std::make_unique<btCapsuleShapeX>(r, h); }},
        {"upright", [](float r, float h) { return std::make_unique<btCapsuleShape>(r, h); }},
        {"along z", [](float r, float h) -> std::unique_ptr<btCapsuleShape> { return std::make_unique<btCapsuleShapeZ>(r, h); }},
    };
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> unit(-1, 1), size(0.05f, 2), place(-2000, 2000), angle(-3.2f, 3.2f);
    for (const AxisCase& c : cases) {
        for (int shapeRound = 0; shapeRound < 20; ++shapeRound) {
            OneCapsuleWorld w(c.make(size(rng), 2 * size(rng)));
            const btVector3 half = capsuleHalfExtents(*w.shape);
            for (int pose = 0; pose < 2000; ++pose) {
                // Half the poses only turn about the vertical, as a walking unit does.
                const btQuaternion turn = pose % 2 ? btQuaternion(btVector3(0, 1, 0), angle(rng))
                                                   : btQuaternion(unit(rng), unit(rng), unit(rng), unit(rng) + 1.5f).normalized();
                const btTransform t(turn, btVector3(place(rng), place(rng) / 100, place(rng)));
                w.object.setWorldTransform(t);
                w.world.updateSingleAabb(&w.object);
                btVector3 lo, hi;
                capsuleWorldBounds(t, half, lo, hi);
                const btBroadphaseProxy& proxy = *w.object.getBroadphaseHandle();
                ASSERT_TRUE(sameBits(lo, proxy.m_aabbMin) && sameBits(hi, proxy.m_aabbMax))
                    << c.name << ", shape " << shapeRound << ", pose " << pose;
            }
        }
    }
}
