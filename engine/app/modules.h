#pragma once
// Each platform module registers its component and asset types and plugs its systems
// into the application here. One pair of calls per module folder.
namespace engine {
class App;

namespace render { void registerTypes(); void install(App& app); }
namespace input { void registerTypes(); void install(App& app); }
namespace audio { void registerTypes(); void install(App& app); }
namespace physics { void registerTypes(); void install(App& app); }
namespace nav { void registerTypes(); void install(App& app); }
namespace anim { void registerTypes(); void install(App& app); }
namespace ui { void registerTypes(); void install(App& app); }
namespace ads { void registerTypes(); void install(App& app); }

// Every engine type, in dependency order.
void registerEngineTypes();
// Every engine system, after the window (if any) exists.
void installModules(App& app);
}  // namespace engine
