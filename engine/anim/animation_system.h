#pragma once
// Advances every animator of a world in the animate phase of the frame (after the timed
// sequences, before the after-frame calls), on scaled game time.
#include <vector>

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
    // Animators call this when destroyed.
    void remove(Animator& a);
    // The animators known, destroyed ones left out.
    size_t animatorCount() const { return animators_.size() - removed_; }
    // Wall-clock time the last animate() took, for benchmarks.
    double lastAnimateMilliseconds() const { return lastMilliseconds_; }

private:
    void compact();

    World* world_;
    bool detach_;
    // In the order they were first enabled; a destroyed animator's entry is null until the
    // end of the next walk.
    std::vector<Animator*> animators_;
    size_t removed_ = 0;
    double lastMilliseconds_ = 0;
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
