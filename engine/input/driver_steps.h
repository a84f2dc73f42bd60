#pragma once
// The automation driver's "pointer", "key" and "touch" steps.

namespace engine {

void addInputDriverSteps();

}  // namespace engine
