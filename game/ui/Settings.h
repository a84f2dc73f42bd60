#pragma once
// The graphics, audio and camera settings screen of the menu. Each control applies its
// setting at once and stores it; before the menu's first frame every stored setting is
// applied again and shown in its control. The camera settings go into CamController's
// shared tuning values, which the battle scenes read.
#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class Object;
template <class T>
class TypeBuilder;
namespace ui {
class Dropdown;
class Image;
class Slider;
}  // namespace ui
}  // namespace engine

namespace Vexhold {

class Settings : public engine::Component {
public:
    // Set by the scene: every start wipes the whole store, progress included.
    bool deleteQuorvel = false;

    // Objects that carry a dropdown; its value is the chosen option index.
    engine::Handle<engine::Object> qualityDropdown, antiAliasingDropdown, VsyncDropdown, textureQualityDropdown,
        blendWeightsDropdown, anisotropicFilteringDropdown, shadowCascadesDropdown, shadowProjectionDropdown;
    engine::Handle<engine::ui::Slider> brightnessSlider, volumeSlider, shadowDistanceSlider, camMoveSpeedSlider,
        camZoomSpeedSlider, camMouseSensitivitySlider, camClampAngleSlider;
    engine::Handle<engine::Object> settingsMenu;
    engine::Handle<engine::Object> generalPanel, musicPanel, lightingPanel, cameraPanel;
    // The four tab buttons' images in the same order; the open tab's shows activeTabColor.
    std::vector<engine::Handle<engine::ui::Image>> tabButtons;
    engine::Color activeTabColor{0.95f, 0.72f, 0.29f, 1};
    engine::Color tabColor{0.23f, 0.43f, 0.65f, 1};

    // Dropdown handlers (the chosen option index).
    void SetQuality(int qualityLevel);
    void AntiAliasing(int antiAliasingOptions);
    void VSync(int vsync);
    void TextureQuality(int textureQuality);
    void SetBlendWeights(int weights);
    void SetAnisotropicFiltering(int Filtering);
    void SetShadowCascades(int cascades);
    void SetShadowProjection(int projection);
    // Slider handlers (each reads its own slider).
    void SetAmbientLight();
    void SetVolume();
    void Mute();
    void SetShadowDistance();
    void SetCamMoveSpeed();
    void SetCamZoomSpeed();
    void SetCamMouseSensitivity();
    void SetCamClampAngle();
    // Tabs.
    void GeneralPanelActive();
    void MusicPanelActive();
    void LightningPanelActive();
    void CameraPanelActive();
    void openSettingsMenu();
    void closeSettingsMenu();

    // Empties the whole store, then stores the settings in force and the sliders' values.
    void DeleteQuorvel();
    // The same for the settings keys alone: progress stays.
    void resetSettings();
    // The screen's reset button: the default quality level and the sliders' authored
    // values, stored, applied and shown. Progress stays.
    void resetToDefaults();
    // Applies every stored setting and shows it in its control.
    void applyStored();

    // Index maps between dropdown options and stored values; -1 where there is none.
    static int samplesForOption(int option);  // 0, 1, 2, 3 -> 0, 2, 4, 8
    static int optionForSamples(int samples);
    static int bonesForWeights(int weights);  // 0, 1, 2 -> 1, 2, 4
    static int weightsForBones(int bones);
    // Every settings key, in the order the screen stores them.
    static const std::array<const char*, 15>& keys();

    void awake() override;
    void start() override;
    static void reflect(engine::TypeBuilder<Settings>& t);

private:
    void storePlatformAndSliders();
    void applyQualityLevel(int level);
    void applyAntiAliasing(int samples);
    void applyVSync(int count);
    void applyTextureQuality(int limit);
    void applyBlendWeights(int weights);
    void applyAnisotropicFiltering(int mode);
    void applyShadowCascades(int cascades);
    void applyShadowProjection(int projection);
    void applyShadowDistance(float distance);
    void applyAmbientLight(float b);
    void applyVolume(float v);
    void applyCamera();
    // Reapplies the stored graphics settings on top of a new quality level.
    void applyStoredGraphics();
    void showPanel(engine::Object* shown);
    engine::ui::Dropdown* dropdown(const engine::Handle<engine::Object>& o) const;

    // The sliders' values as the scene authored them: what a reset goes back to.
    struct Authored {
        float brightness = 0, volume = 0, shadowDistance = 0, move = 0, zoom = 0, sensitivity = 0, clamp = 0;
    } authored_;
};

}  // namespace Vexhold
