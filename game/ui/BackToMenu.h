#pragma once
// A button's way back to the menu: the fade plays, then the first scene of the build.
#include "engine/anim/animator.h"
#include "engine/core/component.h"

namespace Vexhold {

class BackToMenu : public engine::Component {
public:
    engine::Handle<engine::anim::Animator> transition;  // the full-screen fade ("fade")

    void back();
    engine::Sequence goBack();

    static void reflect(engine::TypeBuilder<BackToMenu>& t);
};

}  // namespace Vexhold
