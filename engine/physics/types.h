#pragma once
// The physics module's component types, by the names scene files use.
namespace engine::physics {

void registerTypes();

}  // namespace engine::physics
