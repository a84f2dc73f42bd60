#pragma once
// Advances every animator of a world in the animate phase of the frame (after the timed
// sequences, before the after-frame calls), on scaled game time.
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/world.h"

namespace engine {
class App;
}

namespace engine::anim {

class Animator;

class AnimationSystem final : public System {
public:
    // Plugs into `world` and takes the animators it already holds. When `detachOnDestroy`
    // is set, the destructor unplugs it (the world must still exist then).
    AnimationSystem(World& world, bool detachOnDestroy);
    ~AnimationSystem() override;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    void animate(float dt) override;
    // Animators call this when first enabled.
    void add(Animator& a);
    size_t animatorCount() const { return animators_.size(); }

private:
    World* world_;
    bool detach_;
    std::vector<Handle<Animator>> animators_;
};

// Whether the animators of `world` write their poses (on by default). A world that shows
// nothing and reads no pose, such as a headless battle, may switch it off: states, times,
// transitions and events go on exactly the same. Other worlds keep their poses.
void setPoseWriting(World& world, bool on);
bool poseWriting(const World& world);

// The animation system of `world`, made and plugged in on first use (tests use it on a
// bare world; the application installs it with install()).
AnimationSystem& ensureAnimation(World& world);

void registerTypes();
void install(App& app);

}  // namespace engine::anim
