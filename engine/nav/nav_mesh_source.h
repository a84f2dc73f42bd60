#pragma once
// Marks walkable ground or an obstacle for the walkable-mesh bake without needing a
// collider: a flat quad (size.y = 0) or a box, centred on `center` in the object's
// local space and following its position, rotation and scale.
//
//   {"type": "NavMeshSource", "size": [200, 0, 200]}                    ground
//   {"type": "NavMeshSource", "size": [2, 3, 2], "obstacle": true}      a pillar
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/nav/nav_source.h"

namespace engine {

template <class T>
class TypeBuilder;

class NavMeshSource : public Component, public nav::NavSource {
public:
    Vec3 center{0, 0, 0};
    Vec3 size{10, 0, 10};
    // The whole box is cut out of the mesh, whatever its height: nothing walks on it or
    // through it. Otherwise its surfaces are baked as they are (a low box is a step, a
    // high one blocks, its top may be walkable).
    bool obstacle = false;

    bool contributesToNav() const override;
    void collectNavGeometry(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
    // The outline of an obstacle on the ground plane (x, z) and its height range; false
    // when this source is no obstacle.
    bool obstacleFootprint(std::vector<Vec2>& outline, float& minY, float& maxY) const;

    static void reflect(TypeBuilder<NavMeshSource>& t);

private:
    void corners(Vec3 out[8]) const;
};

}  // namespace engine
