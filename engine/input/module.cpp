// Registers this module's types and installs its systems into the application.
#include "engine/app/app.h"
#include "engine/app/modules.h"

namespace engine::input {

void registerTypes() {}

void install(App& /*app*/) {}

}  // namespace engine::input
