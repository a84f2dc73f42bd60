#pragma once
// One seedable random source for the whole game.
#include <cstdint>
#include <random>

#include "engine/core/math.h"

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) : gen_(seed) {}
    void seed(uint64_t s) { gen_.seed(s); }
    // A float in the closed range [lo, hi].
    float range(float lo, float hi);
    // An int in the half-open range [lo, hi); lo when the range is empty.
    int range(int lo, int hi);
    // A uniform point inside the unit sphere.
    Vec3 insideUnitSphere();
    float value01() { return range(0.f, 1.f); }

private:
    std::mt19937_64 gen_;
};

}  // namespace engine
