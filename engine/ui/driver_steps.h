#pragma once
// Automation steps of the interface:
//   {"do": "uiClick", "path": "Canvas/Panel/Play"}       press and release at the element's centre
//   {"do": "uiPointer", "x": 640, "y": 360, "phase": "down" | "move" | "up"}
namespace engine::ui {

void addDriverSteps();

}  // namespace engine::ui
