#pragma once
// The rendering module's component and asset types, and the image and mesh file loaders.
namespace engine::render {

void registerTypes();

}  // namespace engine::render
