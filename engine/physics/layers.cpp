// The layer collision matrix of each world.
#include "engine/physics/layers.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/detail/bullet_scene.h"

namespace engine::physics {

namespace {
// Keeps each world's table of ignored layer pairs and has that world's Bullet scenes refilter
// after a change. Pairs are stored symmetrically, in the rows of both layers, so a lookup needs
// one row only. The overloads without a world act on World::current().
bool validLayer(int l) { return l >= 0 && l < kLayerCount; }
void refilterScenes(World& world) {
    for (detail::BulletScene* s : detail::BulletScene::of(world)) s->refilterAll();
}
}  // namespace

const LayerMatrix& layerMatrix(World& world) { return world.local<LayerMatrix>(); }

void ignoreLayerCollision(World& world, int a, int b, bool ignore) {
    if (!validLayer(a) || !validLayer(b)) {
        log::errorf("physics: ignoreLayerCollision({}, {}): a layer is 0 to 31", a, b);
        return;
    }
    auto& m = world.local<LayerMatrix>().ignored;
    // Asking for the state already held returns early and spares the refilter. Testing a's row is
    // enough because both rows change together.
    if (((m[size_t(a)] & layerBit(b)) != 0) == ignore) return;
    if (ignore) {
        // Ignoring layers 0 and 9 sets bit 9 in ignored[0] and bit 0 in ignored[9]. With a == b
        // both lines set the same bit.
        m[size_t(a)] |= layerBit(b);
        m[size_t(b)] |= layerBit(a);
    } else {
        m[size_t(a)] &= ~layerBit(b);
        m[size_t(b)] &= ~layerBit(a);
    }
    refilterScenes(world);
}

bool layersIgnored(World& world, int a, int b) {
    // An invalid layer counts as not ignored, so layersCollide answers true for it.
    if (!validLayer(a) || !validLayer(b)) return false;
    return layerMatrix(world).ignores(a, b);
}

void resetLayerCollisions(World& world) {
    world.local<LayerMatrix>().ignored.fill(0);
    refilterScenes(world);
}

void ignoreLayerCollision(int a, int b, bool ignore) { ignoreLayerCollision(World::current(), a, b, ignore); }
bool layersIgnored(int a, int b) { return layersIgnored(World::current(), a, b); }
void resetLayerCollisions() { resetLayerCollisions(World::current()); }

}  // namespace engine::physics
