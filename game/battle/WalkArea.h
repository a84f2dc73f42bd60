#pragma once
// The box inside which units without an enemy wander.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace Vexhold {

class WalkArea : public engine::Component {
public:
    engine::Vec3 center{0, 0, 0};
    engine::Vec3 area{10, 10, 10};
    // Draws the box in the debug view.
    void update() override;
    static void reflect(engine::TypeBuilder<WalkArea>& t);
};

}  // namespace Vexhold
