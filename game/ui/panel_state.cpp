#include "game/ui/panel_state.h"

#include "engine/anim/animator.h"
#include "engine/core/object.h"

namespace Vexhold {

bool panelShowing(const engine::Object* panel, std::string_view inState) {
    if (!panel || !panel->activeInHierarchy()) return false;
    const auto* a = panel->getComponent<engine::anim::Animator>();
    return !a || a->currentState().isName(inState);
}

}  // namespace Vexhold
