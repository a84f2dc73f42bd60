#pragma once
// Whether a pop-up panel is up: active and its animator in the state that brings it in
// (a panel that flew out may stay active, off screen, until it is opened again).
#include <string_view>

namespace engine {
class Object;
}

namespace Vexhold {

bool panelShowing(const engine::Object* panel, std::string_view inState);

}  // namespace Vexhold
