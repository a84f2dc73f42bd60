#pragma once
// The interface module's two entry points (the application calls them through
// engine/app/modules.h; tests register the types directly).
namespace engine {
class App;
}

namespace engine::ui {

// Every interface component and asset type, the ".ttf" font loader and the driver steps.
void registerTypes();
// The interface's frame system (pointer input, drawing into the overlay).
void install(App& app);

}  // namespace engine::ui
