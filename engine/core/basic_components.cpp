#include "engine/core/basic_components.h"

#include "engine/content/registry.h"
#include "engine/core/world.h"

namespace engine {

void Rotator::update() { object().rotate(degreesPerSecond * gameClock().deltaTime, worldSpace); }

void Rotator::reflect(TypeBuilder<Rotator>& t) {
    t.field("degreesPerSecond", &Rotator::degreesPerSecond).field("worldSpace", &Rotator::worldSpace);
}

void Lifetime::start() { world().destroy(object(), seconds); }

void Lifetime::reflect(TypeBuilder<Lifetime>& t) { t.field("seconds", &Lifetime::seconds); }

void registerCoreTypes() {
    registry().add<Rotator>("Rotator");
    registry().add<Lifetime>("Lifetime");
}

}  // namespace engine
