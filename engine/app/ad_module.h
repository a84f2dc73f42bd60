#pragma once
// The advertising network's content types and driver step, and the application's network.
namespace engine {
class App;
}

namespace engine::ads {

void registerTypes();
void install(App& app);

}  // namespace engine::ads
