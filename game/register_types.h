#pragma once

namespace Vexhold {
// Registers every game component, data asset and record type with the engine's registry.
void registerAllTypes();
}  // namespace Vexhold
