#pragma once
// The world's ray test with every heightfield walk cut to the field. Bullet walks a
// heightfield's cells along the whole ray, inside the field or not, so a ray a billion
// units long walked a billion cells; here each field sees only the part of the ray over
// its own cells. Everything else is tested exactly as Bullet's own ray test does.
#include <cstdint>

#include <btBulletCollisionCommon.h>

namespace engine::physics::detail {

void rayTestBounded(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                    btCollisionWorld::RayResultCallback& result);

// Cells the ray walks have crossed, for tests to see that a walk stays within its field.
struct RayWalkCounts {
    uint64_t heightfieldCells = 0;  // the cells of each segment handed to a heightfield's walk
    uint64_t gridCells = 0;         // the broadphase grid's cells a ray looked in
};
RayWalkCounts& rayWalkCounts();

}  // namespace engine::physics::detail
