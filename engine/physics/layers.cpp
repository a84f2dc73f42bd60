// The layer collision matrix, shared by every physics world of the game.
#include "engine/physics/layers.h"

#include <array>

#include "engine/core/log.h"
#include "engine/physics/detail/bullet_scene.h"

namespace engine::physics {

namespace {
// ignored[a] has bit b set when layers a and b do not touch.
std::array<LayerMask, kLayerCount>& ignored() {
    static std::array<LayerMask, kLayerCount> m{};
    return m;
}
bool validLayer(int l) { return l >= 0 && l < kLayerCount; }
void refilterScenes() {
    for (detail::BulletScene* s : detail::BulletScene::all()) s->refilterAll();
}
}  // namespace

void ignoreLayerCollision(int a, int b, bool ignore) {
    if (!validLayer(a) || !validLayer(b)) {
        log::errorf("physics: ignoreLayerCollision({}, {}): a layer is 0 to 31", a, b);
        return;
    }
    auto& m = ignored();
    if (((m[size_t(a)] & layerBit(b)) != 0) == ignore) return;
    if (ignore) {
        m[size_t(a)] |= layerBit(b);
        m[size_t(b)] |= layerBit(a);
    } else {
        m[size_t(a)] &= ~layerBit(b);
        m[size_t(b)] &= ~layerBit(a);
    }
    refilterScenes();
}

bool layersIgnored(int a, int b) {
    if (!validLayer(a) || !validLayer(b)) return false;
    return (ignored()[size_t(a)] & layerBit(b)) != 0;
}

void resetLayerCollisions() {
    ignored().fill(0);
    refilterScenes();
}

}  // namespace engine::physics
