#pragma once
// The animation module's component and asset types, by the names content files use.
namespace engine::anim {

void registerTypes();

}  // namespace engine::anim
