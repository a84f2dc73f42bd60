#pragma once
// Collision layers: an object's layer (0..31) is its collision layer. Which layers touch
// is one 32×32 matrix for each world; a change takes effect at once for every body of
// that world and leaves other worlds alone.
#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {
class World;
}

namespace engine::physics {

using LayerMask = uint32_t;

inline constexpr int kLayerCount = 32;
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
// What ray casts look at unless told otherwise: every layer but "Ignore Raycast".
inline constexpr LayerMask kDefaultRaycastLayers = kAllLayers & ~(1u << kIgnoreRaycastLayer);

constexpr LayerMask layerBit(int layer) { return layer >= 0 && layer < kLayerCount ? 1u << layer : 0u; }

// One world's matrix: ignored[a] has bit b set when layers a and b do not touch.
struct LayerMatrix {
    std::array<LayerMask, kLayerCount> ignored{};
    bool ignores(int a, int b) const {
        return a >= 0 && a < kLayerCount && (ignored[static_cast<size_t>(a)] & layerBit(b)) != 0;
    }
};
const LayerMatrix& layerMatrix(World& world);

// Stops (or, with ignore = false, restores) collisions and trigger contacts between
// layers a and b in `world`; a == b is about objects within one layer. A layer outside
// 0..31 is refused with an error line.
void ignoreLayerCollision(World& world, int a, int b, bool ignore = true);
bool layersIgnored(World& world, int a, int b);
// True when objects on layers a and b of `world` collide.
inline bool layersCollide(World& world, int a, int b) { return !layersIgnored(world, a, b); }
// Every layer of `world` touches every layer again.
void resetLayerCollisions(World& world);

// The same for the current world (the one whose frame runs).
void ignoreLayerCollision(int a, int b, bool ignore = true);
bool layersIgnored(int a, int b);
inline bool layersCollide(int a, int b) { return !layersIgnored(a, b); }
void resetLayerCollisions();

}  // namespace engine::physics
