#include "game/ui/Settings.h"

#include <cmath>

#include "engine/audio/audio.h"
#include "engine/content/registry.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/render/quality.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "game/camera/CamController.h"

namespace Vexhold {

using engine::prefs;
using engine::Quality;

namespace {
constexpr const char* kQuality = "QualityLevel";
constexpr const char* kAntiAliasing = "AntiAliasing";
constexpr const char* kVsync = "Vsync";
constexpr const char* kTexture = "textureQuality";
constexpr const char* kBlend = "blendWeights";
constexpr const char* kAniso = "anisotropicFiltering";
constexpr const char* kCascades = "shadowCascades";
constexpr const char* kProjection = "shadowProjection";
constexpr const char* kShadowDistance = "shadowDistance";
constexpr const char* kAmbient = "ambientLight";
constexpr const char* kVolume = "volume";
constexpr const char* kMove = CamController::moveSpeedKey;
constexpr const char* kZoom = CamController::zoomSpeedKey;
constexpr const char* kSensitivity = CamController::mouseSensitivityKey;
constexpr const char* kClamp = CamController::clampAngleKey;

int storedInt(const char* key) { return prefs().getInt(key, 0); }
float storedFloat(const char* key) { return prefs().getFloat(key, 0.f); }
// A slider missing from the scene reads as 0, which is also what gets stored for it when the
// settings are written.
float valueOf(const engine::Handle<engine::ui::Slider>& s) { return s ? s->value() : 0.f; }
void show(const engine::Handle<engine::ui::Slider>& s, float v) {
    if (s) s->setValueWithoutNotify(v);
}
}  // namespace

// resetSettings deletes exactly these keys, so a new setting has to be added here as well as to
// storePlatformAndSliders, or its old value outlives a reset.
const std::array<const char*, 15>& Settings::keys() {
    static const std::array<const char*, 15> k = {kQuality, kAntiAliasing, kVsync,  kTexture,    kAmbient,
                                                  kVolume,  kShadowDistance, kCascades, kMove, kZoom,
                                                  kSensitivity, kClamp, kBlend, kAniso, kProjection};
    return k;
}

void Settings::reflect(engine::TypeBuilder<Settings>& t) {
    t.field("deleteQuorvel", &Settings::deleteQuorvel)
        .field("qualityDropdown", &Settings::qualityDropdown)
        .field("antiAliasingDropdown", &Settings::antiAliasingDropdown)
        .field("VsyncDropdown", &Settings::VsyncDropdown)
        .field("textureQualityDropdown", &Settings::textureQualityDropdown)
        .field("blendWeightsDropdown", &Settings::blendWeightsDropdown)
        .field("anisotropicFilteringDropdown", &Settings::anisotropicFilteringDropdown)
        .field("shadowCascadesDropdown", &Settings::shadowCascadesDropdown)
        .field("shadowProjectionDropdown", &Settings::shadowProjectionDropdown)
        .field("brightnessSlider", &Settings::brightnessSlider)
        .field("volumeSlider", &Settings::volumeSlider)
        .field("shadowDistanceSlider", &Settings::shadowDistanceSlider)
        .field("camMoveSpeedSlider", &Settings::camMoveSpeedSlider)
        .field("camZoomSpeedSlider", &Settings::camZoomSpeedSlider)
        .field("camMouseSensitivitySlider", &Settings::camMouseSensitivitySlider)
        .field("camClampAngleSlider", &Settings::camClampAngleSlider)
        .field("settingsMenu", &Settings::settingsMenu)
        .field("generalPanel", &Settings::generalPanel)
        .field("musicPanel", &Settings::musicPanel)
        .field("lightingPanel", &Settings::lightingPanel)
        .field("cameraPanel", &Settings::cameraPanel)
        .field("tabButtons", &Settings::tabButtons)
        .field("activeTabColor", &Settings::activeTabColor)
        .field("tabColor", &Settings::tabColor)
        .method("SetQuality", &Settings::SetQuality)
        .method("AntiAliasing", &Settings::AntiAliasing)
        .method("VSync", &Settings::VSync)
        .method("TextureQuality", &Settings::TextureQuality)
        .method("SetBlendWeights", &Settings::SetBlendWeights)
        .method("SetAnisotropicFiltering", &Settings::SetAnisotropicFiltering)
        .method("SetShadowCascades", &Settings::SetShadowCascades)
        .method("SetShadowProjection", &Settings::SetShadowProjection)
        .method("SetAmbientLight", &Settings::SetAmbientLight)
        .method("SetVolume", &Settings::SetVolume)
        .method("Mute", &Settings::Mute)
        .method("SetShadowDistance", &Settings::SetShadowDistance)
        .method("SetCamMoveSpeed", &Settings::SetCamMoveSpeed)
        .method("SetCamZoomSpeed", &Settings::SetCamZoomSpeed)
        .method("SetCamMouseSensitivity", &Settings::SetCamMouseSensitivity)
        .method("SetCamClampAngle", &Settings::SetCamClampAngle)
        .method("GeneralPanelActive", &Settings::GeneralPanelActive)
        .method("MusicPanelActive", &Settings::MusicPanelActive)
        .method("LightningPanelActive", &Settings::LightningPanelActive)
        .method("CameraPanelActive", &Settings::CameraPanelActive)
        .method("openSettingsMenu", &Settings::openSettingsMenu)
        .method("closeSettingsMenu", &Settings::closeSettingsMenu)
        .method("DeleteQuorvel", &Settings::DeleteQuorvel)
        .method("resetToDefaults", &Settings::resetToDefaults);
}

// ------------------------------------------------------------------ index maps

int Settings::samplesForOption(int option) {
    // The dropdown position picks the sample count: option 2 gives 4 samples, while option 4 is
    // outside the table and gives -1, which callers take as "change nothing".
    static constexpr int samples[] = {0, 2, 4, 8};
    return option >= 0 && option < 4 ? samples[option] : -1;
}

int Settings::optionForSamples(int samples) {
    // Searches the table above backwards, so the two maps cannot drift apart: 8 samples give
    // option 3, and 3 samples give -1.
    for (int i = 0; i < 4; ++i)
        if (samplesForOption(i) == samples) return i;
    return -1;
}

int Settings::bonesForWeights(int weights) {
    // Position 2 means 4 bones, not 3, so a stored position must pass through this map before it
    // reaches the platform.
    static constexpr int bones[] = {1, 2, 4};
    return weights >= 0 && weights < 3 ? bones[weights] : -1;
}

int Settings::weightsForBones(int bones) {
    for (int i = 0; i < 3; ++i)
        if (bonesForWeights(i) == bones) return i;
    return -1;
}

// ------------------------------------------------------------------ start-up

engine::ui::Dropdown* Settings::dropdown(const engine::Handle<engine::Object>& o) const {
    // The result is null both for an unset handle and for an object without a dropdown, so callers
    // test it before use.
    return o ? o->getComponent<engine::ui::Dropdown>() : nullptr;
}

void Settings::awake() {
    // The slider values set in the scene are kept now, before start overwrites them with stored
    // ones; resetToDefaults has no other source for them. They are filled in by position, so this
    // order must match the fields of authored_.
    authored_ = {valueOf(brightnessSlider),   valueOf(volumeSlider),         valueOf(shadowDistanceSlider),
                 valueOf(camMoveSpeedSlider), valueOf(camZoomSpeedSlider), valueOf(camMouseSensitivitySlider),
                 valueOf(camClampAngleSlider)};
    // The quality dropdown lists the levels the renderer knows, by name.
    if (auto* d = dropdown(qualityDropdown); d && d->options.empty()) d->addOptions(Quality::levelNames());
}

void Settings::start() {
    // The tab open as authored shows as open.
    for (engine::Object* p : {generalPanel.get(), musicPanel.get(), lightingPanel.get(), cameraPanel.get()})
        if (p && p->activeSelf()) {
            // The first active panel wins: showPanel closes the other three and colours the tabs
            // to match. With none active, nothing changes.
            showPanel(p);
            break;
        }
    // With the flag set, all preferences are wiped at each start. Otherwise a move speed of 0,
    // which is what a missing key reads as, marks a first start; the sliders still show their
    // scene values then, so those become the stored defaults.
    if (deleteQuorvel)
        DeleteQuorvel();
    else if (storedFloat(kMove) == 0)
        resetSettings();  // first start: no settings yet, and progress kept
    // Runs after either branch, because both fill the preferences that are read here.
    applyStored();
}

void Settings::applyStored() {
    applyCamera();
    // The level goes before the single graphics settings, so that the stored choices below win
    // over whatever the level brings with it.
    applyQualityLevel(storedInt(kQuality));
    applyAnisotropicFiltering(storedInt(kAniso));
    applyBlendWeights(storedInt(kBlend));
    applyAntiAliasing(storedInt(kAntiAliasing));
    applyVSync(storedInt(kVsync));
    applyTextureQuality(storedInt(kTexture));
    applyAmbientLight(storedFloat(kAmbient));
    applyVolume(storedFloat(kVolume));
    applyShadowDistance(static_cast<float>(storedInt(kShadowDistance)));
    applyShadowCascades(storedInt(kCascades));
    applyShadowProjection(storedInt(kProjection));
}

// ------------------------------------------------------------------ applying one setting
// Each applies the value to the platform and shows what is in force in its control: a
// value the machine cannot honour shows as the nearest one it can.

void Settings::applyQualityLevel(int level) {
    Quality::setLevel(level);
    if (auto* d = dropdown(qualityDropdown)) d->setValueWithoutNotify(Quality::level());
}

void Settings::applyAntiAliasing(int samples) {
    // A count without a matching option, such as 3, is not passed on. The dropdown is then set
    // from the count in force, and left alone if that has no option either.
    if (optionForSamples(samples) >= 0) Quality::setAntiAliasing(samples);
    if (auto* d = dropdown(antiAliasingDropdown); d && optionForSamples(Quality::antiAliasing()) >= 0)
        d->setValueWithoutNotify(optionForSamples(Quality::antiAliasing()));
}

void Settings::applyVSync(int count) {
    Quality::setVSyncCount(count);
    if (auto* d = dropdown(VsyncDropdown)) d->setValueWithoutNotify(Quality::vSyncCount());
}

void Settings::applyTextureQuality(int limit) {
    Quality::setTextureLimit(limit);
    if (auto* d = dropdown(textureQualityDropdown)) d->setValueWithoutNotify(Quality::textureLimit());
}

void Settings::applyBlendWeights(int weights) {
    // A position outside 0 to 2 maps to -1 and is skipped, so the platform keeps its present bone
    // count.
    if (const int bones = bonesForWeights(weights); bones > 0) Quality::setBlendWeights(bones);
    if (auto* d = dropdown(blendWeightsDropdown)) d->setValueWithoutNotify(weightsForBones(Quality::blendWeights()));
}

void Settings::applyAnisotropicFiltering(int mode) {
    // The range is checked before the cast, so a bad stored number does not become an enum value
    // without a meaning.
    if (mode >= 0 && mode <= 2) Quality::setAnisotropicFiltering(static_cast<engine::AnisotropicFiltering>(mode));
    if (auto* d = dropdown(anisotropicFilteringDropdown))
        d->setValueWithoutNotify(static_cast<int>(Quality::anisotropicFiltering()));
}

void Settings::applyShadowCascades(int cascades) {
    // The dropdown counts in steps of two cascades: options 0, 1 and 2 ask for 0, 2 and 4. Halving
    // the count in force gives the option back.
    Quality::setShadowCascades(2 * cascades);
    if (auto* d = dropdown(shadowCascadesDropdown)) d->setValueWithoutNotify(Quality::shadowCascades() / 2);
}

void Settings::applyShadowProjection(int projection) {
    if (projection == 0 || projection == 1) Quality::setShadowProjection(static_cast<engine::ShadowProjection>(projection));
    if (auto* d = dropdown(shadowProjectionDropdown))
        d->setValueWithoutNotify(static_cast<int>(Quality::shadowProjection()));
}

void Settings::applyShadowDistance(float distance) {
    Quality::setShadowDistance(distance);
    // The slider takes the distance read back from the platform, so it shows a changed value if
    // the request was not taken as it stood.
    show(shadowDistanceSlider, Quality::shadowDistance());
}

void Settings::applyAmbientLight(float b) {
    // One brightness fills red, green and blue, which gives a grey light: 0.5 becomes (0.5, 0.5,
    // 0.5, 1). The slider shows the requested number, as nothing is read back here.
    Quality::setAmbientLight({b, b, b, 1});
    show(brightnessSlider, b);
}

void Settings::applyVolume(float v) {
    engine::Audio::setVolume(v);
    show(volumeSlider, engine::Audio::volume());
}

void Settings::applyCamera() {
    CamController::movespeed() = storedFloat(kMove);
    show(camMoveSpeedSlider, CamController::movespeed());
    CamController::zoomSpeed() = storedFloat(kZoom);
    show(camZoomSpeedSlider, CamController::zoomSpeed());
    CamController::mouseSensitivity() = storedFloat(kSensitivity);
    show(camMouseSensitivitySlider, CamController::mouseSensitivity());
    CamController::clampAngle() = storedFloat(kClamp);
    show(camClampAngleSlider, CamController::clampAngle());
}

// Puts the player's own graphics choices back after a change of quality level. Ambient light,
// volume and camera are left out, as SetQuality does not touch them.
void Settings::applyStoredGraphics() {
    applyBlendWeights(storedInt(kBlend));
    applyAntiAliasing(storedInt(kAntiAliasing));
    applyVSync(storedInt(kVsync));
    applyTextureQuality(storedInt(kTexture));
    applyAnisotropicFiltering(storedInt(kAniso));
    applyShadowDistance(static_cast<float>(storedInt(kShadowDistance)));
    applyShadowCascades(storedInt(kCascades));
    applyShadowProjection(storedInt(kProjection));
}

// ------------------------------------------------------------------ handlers

void Settings::SetQuality(int qualityLevel) {
    prefs().setInt(kQuality, qualityLevel);
    applyQualityLevel(qualityLevel);
    // Without this step the values that come with the new level would replace the single choices
    // still held in the preferences.
    applyStoredGraphics();
}

void Settings::AntiAliasing(int antiAliasingOptions) {
    // The sample count is stored, not the option, so option 3 is saved as 8. An unknown option
    // stores nothing, and the line below then brings back the last saved count.
    if (const int samples = samplesForOption(antiAliasingOptions); samples >= 0) prefs().setInt(kAntiAliasing, samples);
    applyAntiAliasing(storedInt(kAntiAliasing));
}

void Settings::VSync(int vsync) {
    // The requested value is stored even if the platform settles on another; the dropdown shows
    // the one in force.
    prefs().setInt(kVsync, vsync);
    applyVSync(vsync);
}

void Settings::TextureQuality(int textureQuality) {
    prefs().setInt(kTexture, textureQuality);
    applyTextureQuality(textureQuality);
}

void Settings::SetBlendWeights(int weights) {
    // The dropdown position is stored, not the bone count; applyBlendWeights does the conversion
    // each time it is read.
    prefs().setInt(kBlend, weights);
    applyBlendWeights(weights);
}

void Settings::SetAnisotropicFiltering(int Filtering) {
    prefs().setInt(kAniso, Filtering);
    applyAnisotropicFiltering(Filtering);
}

void Settings::SetShadowCascades(int cascades) {
    // The option is stored before doubling. Storing the cascade count would double it again at the
    // next start.
    prefs().setInt(kCascades, cascades);
    applyShadowCascades(cascades);
}

void Settings::SetShadowProjection(int projection) {
    prefs().setInt(kProjection, projection);
    applyShadowProjection(projection);
}

void Settings::SetAmbientLight() {
    // Slider handlers take no argument and read the slider themselves, so the control must already
    // hold its new value when they run.
    const float b = valueOf(brightnessSlider);
    Quality::setAmbientLight({b, b, b, 1});
    prefs().setFloat(kAmbient, b);
}

void Settings::SetVolume() {
    const float v = valueOf(volumeSlider);
    engine::Audio::setVolume(v);
    prefs().setFloat(kVolume, v);
}

void Settings::Mute() {
    // The zero is stored too, so the mute lasts into the next start. The earlier volume is not
    // remembered; moving the slider sets a new one.
    engine::Audio::setVolume(0);
    prefs().setFloat(kVolume, 0);
    show(volumeSlider, 0);
}

void Settings::SetShadowDistance() {
    const float d = valueOf(shadowDistanceSlider);
    Quality::setShadowDistance(d);
    // The preference is a whole number: at 49.7 the distance in force is 49.7, but 49 is stored
    // and applied at the next start.
    prefs().setInt(kShadowDistance, static_cast<int>(std::trunc(d)));
}

void Settings::SetCamMoveSpeed() {
    CamController::movespeed() = valueOf(camMoveSpeedSlider);
    prefs().setFloat(kMove, CamController::movespeed());
}

void Settings::SetCamZoomSpeed() {
    CamController::zoomSpeed() = valueOf(camZoomSpeedSlider);
    prefs().setFloat(kZoom, CamController::zoomSpeed());
}

void Settings::SetCamMouseSensitivity() {
    CamController::mouseSensitivity() = valueOf(camMouseSensitivitySlider);
    prefs().setFloat(kSensitivity, CamController::mouseSensitivity());
}

void Settings::SetCamClampAngle() {
    CamController::clampAngle() = valueOf(camClampAngleSlider);
    prefs().setFloat(kClamp, CamController::clampAngle());
}

void Settings::showPanel(engine::Object* shown) {
    // This order has to match tabButtons, since the same index serves both: button 1 is coloured
    // for the music panel. A shorter button list is allowed, and the remaining panels still
    // switch.
    engine::Object* panels[] = {generalPanel.get(), musicPanel.get(), lightingPanel.get(), cameraPanel.get()};
    for (size_t i = 0; i < 4; ++i) {
        if (panels[i]) panels[i]->setActive(panels[i] == shown);
        if (i < tabButtons.size() && tabButtons[i]) tabButtons[i]->color = panels[i] == shown ? activeTabColor : tabColor;
    }
}

void Settings::GeneralPanelActive() { showPanel(generalPanel.get()); }
void Settings::MusicPanelActive() { showPanel(musicPanel.get()); }
void Settings::LightningPanelActive() { showPanel(lightingPanel.get()); }
void Settings::CameraPanelActive() { showPanel(cameraPanel.get()); }

void Settings::openSettingsMenu() {
    // The game stands still while the menu is open. Closing sets the scale to 1, not to the value
    // it had before.
    engine::World::current().clock().timeScale = 0;
    if (settingsMenu) settingsMenu->setActive(true);
}

void Settings::closeSettingsMenu() {
    engine::World::current().clock().timeScale = 1;
    if (settingsMenu) settingsMenu->setActive(false);
}

// ------------------------------------------------------------------ resets

void Settings::storePlatformAndSliders() {
    // Graphics values are read from the platform, while light, volume, distance and camera come
    // from the sliders, so both must be up to date before this is called.
    prefs().setInt(kQuality, Quality::level());
    prefs().setInt(kAntiAliasing, Quality::antiAliasing());
    prefs().setInt(kVsync, Quality::vSyncCount());
    prefs().setInt(kTexture, Quality::textureLimit());
    prefs().setFloat(kAmbient, valueOf(brightnessSlider));
    prefs().setFloat(kVolume, valueOf(volumeSlider));
    prefs().setInt(kShadowDistance, static_cast<int>(std::trunc(valueOf(shadowDistanceSlider))));
    // Halved to match the dropdown option that applyShadowCascades expects: 4 cascades are stored
    // as 2.
    prefs().setInt(kCascades, Quality::shadowCascades() / 2);
    prefs().setFloat(kMove, valueOf(camMoveSpeedSlider));
    prefs().setFloat(kZoom, valueOf(camZoomSpeedSlider));
    prefs().setFloat(kSensitivity, valueOf(camMouseSensitivitySlider));
    prefs().setFloat(kClamp, valueOf(camClampAngleSlider));
    // A bone count that has no position in the dropdown is not written, so -1 never reaches the
    // preferences from here.
    if (const int w = weightsForBones(Quality::blendWeights()); w >= 0) prefs().setInt(kBlend, w);
    prefs().setInt(kAniso, static_cast<int>(Quality::anisotropicFiltering()));
    prefs().setInt(kProjection, static_cast<int>(Quality::shadowProjection()));
}

void Settings::DeleteQuorvel() {
    // This clears every preference, including those that are not settings; resetSettings is the
    // one that keeps the rest.
    prefs().deleteAll();
    storePlatformAndSliders();
}

void Settings::resetSettings() {
    for (const char* key : keys()) prefs().deleteKey(key);
    storePlatformAndSliders();
}

void Settings::resetToDefaults() {
    // The order matters: the level and sliders are set first, resetSettings then copies them into
    // the preferences, and applyStored puts the result in force. Storing before the sliders are
    // moved would save the old slider values again.
    Quality::setLevel(Quality::defaultLevel());
    show(brightnessSlider, authored_.brightness);
    show(volumeSlider, authored_.volume);
    show(shadowDistanceSlider, authored_.shadowDistance);
    show(camMoveSpeedSlider, authored_.move);
    show(camZoomSpeedSlider, authored_.zoom);
    show(camMouseSensitivitySlider, authored_.sensitivity);
    show(camClampAngleSlider, authored_.clamp);
    resetSettings();
    applyStored();
}

}  // namespace Vexhold
