#pragma once
// Where a sound sits for the listener: the direction (for the stereo pan) and how much
// its distance takes off. Loudness falls with the inverse of the distance from
// `minDistance` on, to nothing at `maxDistance`.
#include "engine/core/math.h"

namespace engine::audio {

struct Listener {
    Vec3 position{0};
    Vec3 right{1, 0, 0};
    Vec3 forward{0, 0, 1};
};

struct Placement {
    float angle = 0;  // degrees clockwise from straight ahead: 90 right, 180 behind, 270 left
    float gain = 1;   // 0..1
};

Placement place(const Listener& l, const Vec3& source, float minDistance, float maxDistance);

}  // namespace engine::audio
