#pragma once
// Small general-purpose components that any scene may use. Their fields are described to
// the type registry by the content module (engine/content/core_types.cpp).
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

template <class T>
class TypeBuilder;

// Turns its object at a steady rate (degrees per second of game time, about each axis).
class Rotator : public Component {
public:
    Vec3 degreesPerSecond{0, 45, 0};
    bool worldSpace = false;
    void update() override;
    static void reflect(TypeBuilder<Rotator>& t);
};

// Destroys its object after `seconds` of game time from its first frame.
class Lifetime : public Component {
public:
    float seconds = 1;
    void start() override;
    static void reflect(TypeBuilder<Lifetime>& t);
};

}  // namespace engine
