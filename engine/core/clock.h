#pragma once
// The game clock. Scaled time stops while the time scale is 0.
#include <cstdint>

namespace engine {

struct Clock {
    static constexpr float fixedDelta = 0.02f;
    static constexpr float maxCatchUp = 0.333f;

    double time = 0;          // scaled seconds since start
    double unscaledTime = 0;  // real seconds since start
    float deltaTime = 0;      // scaled delta of this frame (fixedDelta inside physics steps)
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
    double fixedTime = 0;     // scaled time reached by the physics steps
};

}  // namespace engine
