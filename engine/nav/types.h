#pragma once
// The navigation module's component types, by the names scene files use.
namespace engine::nav {

void registerTypes();

}  // namespace engine::nav
