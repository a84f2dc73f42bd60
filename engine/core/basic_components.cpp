/*
 * Turns objects by scaled frame time and, at start, schedules timed destruction through the world.
 */
#include "engine/core/basic_components.h"

#include "engine/core/world.h"

namespace engine {

void Rotator::update() { object().rotate(degreesPerSecond * gameClock().deltaTime, worldSpace); }

void Lifetime::start() { world().destroy(object(), seconds); }

}  // namespace engine
