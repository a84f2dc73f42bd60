/*
 * Turns a source's offset from the listener into a pan angle and a gain.
 */
#include "engine/audio/spatial.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

Placement place(const Listener& l, const Vec3& source, float minDistance, float maxDistance) {
    Placement p;
    const Vec3 to = source - l.position;
    const float d = glm::length(to);
    const float x = glm::dot(to, l.right), z = glm::dot(to, l.forward);
    if (std::abs(x) + std::abs(z) > 1e-4f) {
        // With x first, straight ahead is 0 and right is 90; left comes out as -90 and is shifted
        // to 270.
        p.angle = glm::degrees(std::atan2(x, z));
        if (p.angle < 0) p.angle += 360;
    }
    const float near = std::max(minDistance, 0.01f);
    const float far = std::max(maxDistance, near + 0.01f);
    if (d <= near) return p;
    // Inverse distance, eased to silence over the last stretch before the far end.
    const float inverse = near / d;
    // For near 2, far 22 and d 20, inverse 0.1 times fade 2/5 gives 0.04.
    const float fade = std::clamp((far - d) / (0.25f * (far - near)), 0.f, 1.f);
    p.gain = inverse * fade;
    return p;
}

}  // namespace engine::audio
