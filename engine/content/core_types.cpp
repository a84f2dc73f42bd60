/*
 * Ties JSON field names to the members of the two core components and registers both types; those
 * names are what content files must use.
 */
#include "engine/content/core_types.h"

#include "engine/content/registry.h"
#include "engine/core/basic_components.h"

namespace engine {

void Rotator::reflect(TypeBuilder<Rotator>& t) {
    t.field("degreesPerSecond", &Rotator::degreesPerSecond).field("worldSpace", &Rotator::worldSpace);
}

void Lifetime::reflect(TypeBuilder<Lifetime>& t) { t.field("seconds", &Lifetime::seconds); }

void registerCoreTypes() {
    registry().add<Rotator>("Rotator");
    registry().add<Lifetime>("Lifetime");
}

}  // namespace engine
