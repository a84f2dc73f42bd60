/*
 * Turns one seeded generator's draws into floats, ints and points, so results depend on the seed
 * and the order of calls.
 */
#include "engine/core/random.h"

namespace engine {

float Random::range(float lo, float hi) {
    if (hi < lo) std::swap(lo, hi);
    // 24 random bits over [0, 2^24] inclusive, so both ends can come up.
    const uint64_t bits = gen_() % ((1ull << 24) + 1);
    return lo + (hi - lo) * (static_cast<float>(bits) / static_cast<float>(1u << 24));
}

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Widened first: from INT_MIN to INT_MAX the difference overflows an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    return lo + static_cast<int>(gen_() % span);
}

Vec3 Random::insideUnitSphere() {
    for (;;) {
        Vec3 p{range(-1.f, 1.f), range(-1.f, 1.f), range(-1.f, 1.f)};
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

}  // namespace engine
