#pragma once
// The interface module's component and asset types and the ".ttf" font loader.
namespace engine::ui {

void registerTypes();

}  // namespace engine::ui
