#pragma once
// Automation step of the interface:
//   {"do": "uiClick", "path": "Canvas/Panel/Play"}
// presses and releases the mouse at the element's centre through the event system, at
// once. Pointer moves, drags and touches go through engine::Input ("pointer", "touch").
//   {"do": "uiTouch", "path": "Canvas/Pad", "phase": "began", "offset": [40, 0], "id": 0}
// puts a finger on an element (its centre, or offset pixels from it, y down) through
// engine::Input; "phase" is tap (the default), began, moved or ended.
namespace engine::modules {

void addUiSteps();

}  // namespace engine::modules
