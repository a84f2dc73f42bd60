#pragma once
// Collision layers: an object's layer (0..31) is its collision layer. Which layers touch
// is one 32×32 matrix for the whole game; a change takes effect at once for every body.
#include <cstdint>

namespace engine::physics {

using LayerMask = uint32_t;

inline constexpr int kLayerCount = 32;
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
// What ray casts look at unless told otherwise: every layer but "Ignore Raycast".
inline constexpr LayerMask kDefaultRaycastLayers = kAllLayers & ~(1u << kIgnoreRaycastLayer);

constexpr LayerMask layerBit(int layer) { return layer >= 0 && layer < kLayerCount ? 1u << layer : 0u; }

// Stops (or, with ignore = false, restores) collisions and trigger contacts between
// layers a and b; a == b is about objects within one layer. A layer outside 0..31 is
// refused with an error line.
void ignoreLayerCollision(int a, int b, bool ignore = true);
bool layersIgnored(int a, int b);
// True when objects on layers a and b collide.
inline bool layersCollide(int a, int b) { return !layersIgnored(a, b); }
// Every layer touches every layer again.
void resetLayerCollisions();

}  // namespace engine::physics
