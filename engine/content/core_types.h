#pragma once
// The core's own component types, described to the registry here because the core sits
// below the content module and cannot see the registry.
namespace engine {

void registerCoreTypes();

}  // namespace engine
