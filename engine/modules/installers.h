#pragma once
// Each engine module's part in the application: the driver steps it adds and the systems
// it installs. modules.cpp calls them in order.
namespace engine {
class App;
namespace render {
class RenderSystem;
}
}  // namespace engine

namespace engine::modules {

void addPhysicsSteps();
void addNavSteps();
void addAudioSteps();
void addRenderSteps();

render::RenderSystem* installRender(App& app);
void installInput(App& app);
void installAudio(App& app);
void installPhysics(App& app);
void installNav(App& app);
void installAnim(App& app);
void installUi(App& app);

}  // namespace engine::modules
