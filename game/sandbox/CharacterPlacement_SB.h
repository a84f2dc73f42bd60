#pragma once
// The controller of the sandbox scene, where the player places both sides. Units read
// its instance accessor to know that they fight in the sandbox.
#include "engine/anim/animator.h"
#include "engine/core/component.h"

namespace Vexhold {

class CharacterPlacement_SB : public engine::Component {
public:
    static CharacterPlacement_SB* instance() { return instance_.get(); }
    static void setInstance(CharacterPlacement_SB* c) { instance_ = c; }
    engine::Handle<engine::anim::Animator> leftPanelAnimator;  // the roster side panel

    void awake() override { setInstance(this); }

private:
    static inline engine::Handle<CharacterPlacement_SB> instance_;
};

}  // namespace Vexhold
