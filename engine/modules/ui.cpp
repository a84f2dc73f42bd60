// The interface module in the application: its frame system.
#include "engine/app/app.h"
#include "engine/modules/installers.h"
#include "engine/ui/interface_system.h"

namespace engine::modules {

void installUi(App& app) {
    auto& system = app.own<ui::InterfaceSystem>(app.world(), !app.headless());
    app.world().addSystem(&system);
}

}  // namespace engine::modules
