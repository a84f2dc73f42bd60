#pragma once
// Automation step of the interface:
//   {"do": "uiClick", "path": "Canvas/Panel/Play"}
// presses and releases the mouse at the element's centre through the event system, at
// once. Pointer moves, drags and touches go through engine::Input ("pointer", "touch").
namespace engine::ui {

void addDriverSteps();

}  // namespace engine::ui
