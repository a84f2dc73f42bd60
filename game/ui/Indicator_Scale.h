#pragma once
// Keeps an object the size its local scale gave it under a scaled parent: ScaleMe divides
// the local scale by the parent's, axis by axis. Each call divides again.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
template <class T>
class TypeBuilder;
}

class Indicator_Scale : public engine::Component {
public:
    engine::Vec3 myScale{1, 1, 1};  // own local scale when ScaleMe ran
    engine::Vec3 demo{1, 1, 1};     // the parent's local scale then
    engine::Vec3 tam{1, 1, 1};      // the new local scale

    void ScaleMe();
    static void reflect(engine::TypeBuilder<Indicator_Scale>& t);
};
