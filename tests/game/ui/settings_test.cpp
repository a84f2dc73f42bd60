// The settings screen: index maps, first start, what each control stores and puts in
// force, a start that finds stored settings, and the resets.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/prefs/prefs.h"
#include "engine/render/quality.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "game/camera/CamController.h"
#include "game/data/GLOBAL_VALUE.h"
#include "game/ui/Settings.h"
#include "tests/support/battle_world.h"

using namespace Vexhold;
using engine::Quality;

namespace {

// Builds the menu in code and wires its controls by hand, so that a test can choose what is stored
// and what is in force before the screen starts. Quality and Audio keep static state that outlives
// one test, so the constructor and the destructor put it back. The CamController values are static
// too, but they are left as they are: a test that checks them runs a start first, which fills
// them.
class SettingsTest : public testing_support::BattleWorld {
protected:
    // The reset comes before the load, so that the levels are read into a clean state and not on
    // top of what an earlier test chose.
    SettingsTest() {
        Quality::reset();
        Quality::loadLevels();  // the game's own levels: default "High"
    }
    // The volume belongs to the whole process. Tests here leave it at 0 or 0.25, and later tests
    // would start with that.
    ~SettingsTest() override {
        Quality::reset();
        engine::Audio::setVolume(1);
    }
    // The upper limit goes in before the lower one, so a range such as 100 to 2000 is not set with
    // its lower end against an upper limit that is still to be widened. The value comes last, when
    // the range is complete, and without a notification, so building the screen counts as no user
    // input.
    engine::ui::Slider& slider(const std::string& name, float lo, float hi, float v) {
        auto& s = world.createObject(name, &screen()).addComponent<engine::ui::Slider>();
        s.setMaxValue(hi);
        s.setMinValue(lo);
        s.setValueWithoutNotify(v);
        return s;
    }
    // Hands back the object and not the Dropdown, because the fields of Settings hold objects. The
    // "Quality" list stays empty whatever count is given: the screen itself must fill it with the
    // level names, and the first start test compares the two. Other lists get numbered entries,
    // such as "Vsync 0" to "Vsync 2".
    engine::Object& dropdown(const std::string& name, int options) {
        engine::Object& o = world.createObject(name, &screen());
        auto& d = o.addComponent<engine::ui::Dropdown>();
        if (name != "Quality")
            for (int i = 0; i < options; ++i) d.options.push_back(name + " " + std::to_string(i));
        return o;
    }
    // Creates the root of the controls at the first request and keeps it, so that all controls of
    // one menu share a parent.
    engine::Object& screen() {
        if (!screen_) screen_ = &world.createObject("Settings screen");
        return *screen_;
    }
    // The screen as the menu scene holds it, with its authored slider values; created
    // inactive so the fields are filled before its creation call, as a scene load does.
    Settings& make(float move = 20) {
        // Forgets the screen of an earlier menu. Without this a second make() would hang its
        // controls under the object that leave() destroyed.
        screen_ = nullptr;
        engine::Object& holder = world.createObject("Menu");
        holder.setActive(false);
        auto& s = holder.addComponent<Settings>();
        s.qualityDropdown = &dropdown("Quality", 0);
        s.antiAliasingDropdown = &dropdown("Anti-aliasing", 4);
        s.VsyncDropdown = &dropdown("Vsync", 3);
        s.textureQualityDropdown = &dropdown("Textures", 4);
        s.blendWeightsDropdown = &dropdown("Blend", 3);
        s.anisotropicFilteringDropdown = &dropdown("Aniso", 3);
        s.shadowCascadesDropdown = &dropdown("Cascades", 3);
        s.shadowProjectionDropdown = &dropdown("Projection", 2);
        // These authored values are what a first start stores and what resetToDefaults() goes back
        // to, so the numbers 0.4, 0.8, 110, 20, 600, 40 and 80 come back in the tests'
        // expectations.
        s.brightnessSlider = &slider("Brightness", 0.05f, 1, 0.4f);
        s.volumeSlider = &slider("Volume", 0, 1, 0.8f);
        s.shadowDistanceSlider = &slider("Shadow distance", 0, 200, 110);
        s.camMoveSpeedSlider = &slider("Move", 5, 60, move);
        s.camZoomSpeedSlider = &slider("Zoom", 100, 2000, 600);
        s.camMouseSensitivitySlider = &slider("Sensitivity", 5, 150, 40);
        s.camClampAngleSlider = &slider("Clamp", 10, 89, 80);
        s.settingsMenu = &screen();
        // The loop goes over the addresses of the fields, so that each assignment fills the field
        // itself and each tab gets an object of its own.
        for (auto* p : {&s.generalPanel, &s.musicPanel, &s.lightingPanel, &s.cameraPanel})
            *p = &world.createObject("Tab", &screen());
        // The stored settings are handled in the first frame after this, not here. A test can
        // therefore still set fields such as deleteQuorvel or tabButtons between make() and
        // frames(1).
        holder.setActive(true);
        return s;
    }
    // Removes the menu, as leaving the scene does.
    void leave(Settings& s) {
        // The screen is a root object, not a child of the menu, so it has to be destroyed
        // separately. The reference passed in must not be used after this call.
        world.destroy(s.object());
        world.destroy(*s.settingsMenu);
        frames(1);
    }
    // Gives the option index on display, which is not always the number that is stored or in
    // force: 4 samples show as option 2. The object must carry a Dropdown.
    int shown(const engine::Handle<engine::Object>& d) { return d->getComponent<engine::ui::Dropdown>()->value(); }
    engine::Object* screen_ = nullptr;
};

// Each table is checked in both directions, so changing one map without its inverse fails here.
TEST_F(SettingsTest, IndexMaps) {
    // Option 0 is off; from option 1 on the samples double, 2, 4 and 8.
    struct {
        int option, samples;
    } aa[] = {{0, 0}, {1, 2}, {2, 4}, {3, 8}};
    for (auto c : aa) {
        EXPECT_EQ(Settings::samplesForOption(c.option), c.samples);
        EXPECT_EQ(Settings::optionForSamples(c.samples), c.option);
    }
    // An option outside 0 to 3 gives -1, which cannot be mistaken for the valid answer 0.
    for (int bad : {-1, 4, 5}) EXPECT_EQ(Settings::samplesForOption(bad), -1) << bad;
    // Counts between or beyond the table are refused and not rounded: 3 becomes neither 2 nor 4.
    for (int bad : {1, 3, 5, 16}) EXPECT_EQ(Settings::optionForSamples(bad), -1) << bad;
    // The options 0, 1 and 2 stand for 1, 2 and 4 bones, so the index and the bone count differ in
    // every row.
    struct {
        int weights, bones;
    } bw[] = {{0, 1}, {1, 2}, {2, 4}};
    for (auto c : bw) {
        EXPECT_EQ(Settings::bonesForWeights(c.weights), c.bones);
        EXPECT_EQ(Settings::weightsForBones(c.bones), c.weights);
    }
    // 3 is wrong in both senses: there is no fourth option, and no option stands for three bones.
    EXPECT_EQ(Settings::bonesForWeights(3), -1);
    EXPECT_EQ(Settings::weightsForBones(3), -1);
}

TEST_F(SettingsTest, FirstStartStoresWhatIsInForceAndTheAuthoredSliders) {
    Settings& s = make();
    frames(1);
    EXPECT_EQ(engine::prefs().getInt("QualityLevel"), Quality::defaultLevel());
    EXPECT_EQ(engine::prefs().getInt("AntiAliasing"), 4);  // the "High" level's
    EXPECT_EQ(engine::prefs().getInt("Vsync"), 1);
    EXPECT_EQ(engine::prefs().getInt("textureQuality"), 0);
    EXPECT_EQ(engine::prefs().getInt("blendWeights"), 2);  // 4 bones
    EXPECT_EQ(engine::prefs().getInt("anisotropicFiltering"), 1);
    EXPECT_EQ(engine::prefs().getInt("shadowCascades"), 1);  // 2 cascades
    EXPECT_EQ(engine::prefs().getInt("shadowProjection"), 1);
    EXPECT_EQ(engine::prefs().getInt("shadowDistance"), 110);
    EXPECT_FLOAT_EQ(engine::prefs().getFloat("ambientLight"), 0.4f);
    EXPECT_FLOAT_EQ(engine::prefs().getFloat("volume"), 0.8f);
    EXPECT_FLOAT_EQ(engine::prefs().getFloat("camMoveSpeed"), 20);
    EXPECT_FLOAT_EQ(engine::prefs().getFloat("camClampAngle"), 80);
    // ... and applied: the sliders' values are in force, the camera speeds filled.
    EXPECT_FLOAT_EQ(Quality::shadowDistance(), 110);
    EXPECT_FLOAT_EQ(Quality::ambientLight().g, 0.4f);
    EXPECT_FLOAT_EQ(engine::Audio::volume(), 0.8f);
    EXPECT_FLOAT_EQ(CamController::movespeed(), 20);
    EXPECT_FLOAT_EQ(CamController::zoomSpeed(), 600);
    EXPECT_FLOAT_EQ(CamController::mouseSensitivity(), 40);
    EXPECT_FLOAT_EQ(CamController::clampAngle(), 80);
    EXPECT_EQ(shown(s.qualityDropdown), Quality::defaultLevel());
    EXPECT_EQ(shown(s.antiAliasingDropdown), 2);
    // The quality dropdown lists the levels by name.
    EXPECT_EQ(s.qualityDropdown->getComponent<engine::ui::Dropdown>()->options, Quality::levelNames());
}

// A first start is one without a stored "camMoveSpeed", even if other keys exist. It may replace
// every setting it finds, but must leave the player's progress alone.
TEST_F(SettingsTest, FirstStartKeepsProgressStoredWithoutSettings) {
    GLOBAL_VALUE::Diamond(480);
    GLOBAL_VALUE::CurrentLevel(3);
    GLOBAL_VALUE::LevelReached(3);
    GLOBAL_VALUE::UnlockLevel(1);
    GLOBAL_VALUE::UnlockLevel(12);
    GLOBAL_VALUE::coins_SB(0);
    GLOBAL_VALUE::ChooseReward(4);
    GLOBAL_VALUE::PickedUnit(5);
    GLOBAL_VALUE::DontShowTutorialAgain(true);
    GLOBAL_VALUE::Bought("Giant");
    engine::prefs().setInt("AntiAliasing", 8);  // a setting from an older store: reset with the rest
    make();
    frames(1);
    EXPECT_EQ(GLOBAL_VALUE::Diamond(), 480);
    EXPECT_EQ(GLOBAL_VALUE::CurrentLevel(), 3);
    EXPECT_EQ(GLOBAL_VALUE::LevelReached(), 3);
    // The level keys are read directly: UnlockLevel(n) stores 1 under "level" followed by n.
    EXPECT_EQ(engine::prefs().getInt("level1"), 1);
    EXPECT_EQ(engine::prefs().getInt("level12"), 1);
    EXPECT_EQ(GLOBAL_VALUE::coins_SB(), 0);
    EXPECT_EQ(GLOBAL_VALUE::ChooseReward(), 4);
    EXPECT_EQ(GLOBAL_VALUE::PickedUnit(), 5);
    EXPECT_TRUE(GLOBAL_VALUE::DontShowTutorialAgain());
    EXPECT_TRUE(GLOBAL_VALUE::isBought("Giant"));
    // The old 8 is gone and the default level's 4 stands in its place, which shows that the
    // settings were reset while the progress above stayed.
    EXPECT_EQ(engine::prefs().getInt("AntiAliasing"), 4);
    EXPECT_FLOAT_EQ(engine::prefs().getFloat("camMoveSpeed"), 20);
}

// The flag clears progress and settings together, even when settings are stored and the start
// would otherwise just read them.
TEST_F(SettingsTest, DeleteQuorvelWipesProgressAtEveryStart) {
    GLOBAL_VALUE::Diamond(480);
    GLOBAL_VALUE::UnlockLevel(2);
    engine::prefs().setFloat("camMoveSpeed", 33);  // settings stored: no first start
    Settings& s = make();
    // Set after the menu is created and before its first frame, which is when the flag is read.
    s.deleteQuorvel = true;
    frames(1);
    EXPECT_FALSE(engine::prefs().hasKey("diamond"));
    EXPECT_FALSE(engine::prefs().hasKey("level2"));
    EXPECT_FLOAT_EQ(engine::prefs().getFloat("camMoveSpeed"), 20);  // stored again from the slider
    // With no key stored, the getter answers 10, the amount a new player has.
    EXPECT_EQ(GLOBAL_VALUE::Diamond(), 10);
}

TEST_F(SettingsTest, DeleteQuorvelOffAndSettingsStoredLeavesProgress) {
    GLOBAL_VALUE::Diamond(480);
    engine::prefs().setFloat("camMoveSpeed", 33);
    make();
    frames(1);
    EXPECT_EQ(GLOBAL_VALUE::Diamond(), 480);
    EXPECT_FLOAT_EQ(CamController::movespeed(), 33);
}

// 4 is a valid sample count but not a valid option, so code that took the stored number for an
// option index would fail here.
TEST_F(SettingsTest, AStoredAntiAliasingOfFourShowsOptionTwo) {
    // This key marks the settings as stored. Without it the start would count as a first one and
    // overwrite the two values below.
    engine::prefs().setFloat("camMoveSpeed", 20);
    engine::prefs().setInt("AntiAliasing", 4);
    engine::prefs().setInt("QualityLevel", 0);  // "Very Low" has none of its own
    Settings& s = make();
    frames(1);
    EXPECT_EQ(shown(s.antiAliasingDropdown), 2);
    // Level 0 brings no samples, so the 4 in force can only come from the stored value.
    EXPECT_EQ(Quality::antiAliasing(), 4);
    EXPECT_EQ(Quality::level(), 0);
}

TEST_F(SettingsTest, EachControlStoresAndApplies) {
    Settings& s = make();
    frames(1);
    s.AntiAliasing(3);
    EXPECT_EQ(engine::prefs().getInt("AntiAliasing"), 8);
    EXPECT_EQ(Quality::antiAliasing(), 8);
    s.AntiAliasing(5);  // no such option: nothing stored, the stored value applied again
    EXPECT_EQ(engine::prefs().getInt("AntiAliasing"), 8);
    EXPECT_EQ(Quality::antiAliasing(), 8);
    s.VSync(0);
    EXPECT_EQ(engine::prefs().getInt("Vsync"), 0);
    EXPECT_EQ(Quality::vSyncCount(), 0);
    s.TextureQuality(2);
    EXPECT_EQ(engine::prefs().getInt("textureQuality"), 2);
    EXPECT_EQ(Quality::textureLimit(), 2);
    s.SetBlendWeights(0);
    EXPECT_EQ(engine::prefs().getInt("blendWeights"), 0);
    EXPECT_EQ(Quality::blendWeights(), 1);
    s.SetBlendWeights(7);  // stored, not applied
    EXPECT_EQ(engine::prefs().getInt("blendWeights"), 7);
    EXPECT_EQ(Quality::blendWeights(), 1);
    s.SetAnisotropicFiltering(2);
    EXPECT_EQ(Quality::anisotropicFiltering(), engine::AnisotropicFiltering::ForceEnable);
    s.SetShadowCascades(2);
    EXPECT_EQ(engine::prefs().getInt("shadowCascades"), 2);
    EXPECT_EQ(Quality::shadowCascades(), 4);
    s.SetShadowProjection(0);
    EXPECT_EQ(Quality::shadowProjection(), engine::ShadowProjection::CloseFit);
    s.shadowDistanceSlider->setValueWithoutNotify(37.8f);
    s.SetShadowDistance();
    EXPECT_FLOAT_EQ(Quality::shadowDistance(), 37.8f);
    EXPECT_EQ(engine::prefs().kindOf("shadowDistance"), "int");
    EXPECT_EQ(engine::prefs().getInt("shadowDistance"), 37);
    s.brightnessSlider->setValueWithoutNotify(0.7f);
    s.SetAmbientLight();
    EXPECT_EQ(Quality::ambientLight(), engine::Color(0.7f, 0.7f, 0.7f, 1));
    EXPECT_FLOAT_EQ(engine::prefs().getFloat("ambientLight"), 0.7f);
    s.volumeSlider->setValueWithoutNotify(0.3f);
    s.SetVolume();
    EXPECT_FLOAT_EQ(engine::Audio::volume(), 0.3f);
    s.Mute();
    EXPECT_FLOAT_EQ(engine::Audio::volume(), 0);
    EXPECT_FLOAT_EQ(engine::prefs().getFloat("volume"), 0);
    EXPECT_FLOAT_EQ(s.volumeSlider->value(), 0);
    s.camZoomSpeedSlider->setValueWithoutNotify(900);
    s.SetCamZoomSpeed();
    EXPECT_FLOAT_EQ(CamController::zoomSpeed(), 900);
    EXPECT_FLOAT_EQ(engine::prefs().getFloat("camZoomSpeed"), 900);
}

// A quality level brings values for the settings that have controls of their own. SetQuality()
// therefore applies the stored choices again after the switch, or picking a level would undo them.
TEST_F(SettingsTest, ANewQualityLevelKeepsTheStoredChoicesOnTop) {
    Settings& s = make();
    frames(1);
    // Option 1 is 2 samples. Both choices differ from what level 4 brings, so the checks can tell
    // which side won.
    s.AntiAliasing(1);
    s.SetShadowCascades(0);
    s.SetQuality(4);  // "Ultra": 8 samples and 4 cascades of its own
    EXPECT_EQ(engine::prefs().getInt("QualityLevel"), 4);
    EXPECT_EQ(Quality::level(), 4);
    EXPECT_EQ(Quality::antiAliasing(), 2);
    EXPECT_EQ(Quality::shadowCascades(), 0);
    // No control sets the shadow resolution, so this value shows that the level really changed
    // beneath the stored choices.
    EXPECT_EQ(Quality::shadowResolution(), 4096);  // the level's own
    EXPECT_EQ(shown(s.antiAliasingDropdown), 1);
    EXPECT_EQ(shown(s.shadowCascadesDropdown), 0);
    EXPECT_EQ(shown(s.qualityDropdown), 4);
}

// What no control covers comes from the quality level alone: after a change of level the
// stored choices still go on top, and the level's render scale, particle budget, detail
// distances and shadow-map size are in force, without a key of their own.
TEST_F(SettingsTest, TheQualityLevelDecidesWhatNoControlCovers) {
    Settings& s = make();
    frames(1);
    s.AntiAliasing(3);
    s.SetShadowCascades(2);
    // What each control stored stays as it was; only the level is stored anew.
    auto storedChoices = [] {
        std::vector<std::string> v;
        for (const char* key : Settings::keys())
            if (std::string(key) != "QualityLevel") v.push_back(engine::prefs().kindOf(key) + std::to_string(engine::prefs().getFloat(key)));
        return v;
    };
    const std::vector<std::string> stored = storedChoices();
    struct Case {
        int level;
        float renderScale;
        int particleBudget, shadowResolution;
        float detailDistance, shadowDetailDistance;
    };
    for (const Case& c : {Case{0, 0.5f, 600, 512, 500, 250}, Case{4, 1, 30000, 4096, 0, 0}, Case{1, 0.7f, 1500, 1024, 800, 400}}) {
        SCOPED_TRACE(Quality::levelNames()[c.level]);
        s.SetQuality(c.level);
        EXPECT_FLOAT_EQ(Quality::renderScale(), c.renderScale);
        EXPECT_EQ(Quality::particleBudget(), c.particleBudget);
        EXPECT_EQ(Quality::shadowResolution(), c.shadowResolution);
        EXPECT_FLOAT_EQ(Quality::detailDistance(), c.detailDistance);
        EXPECT_FLOAT_EQ(Quality::shadowDetailDistance(), c.shadowDetailDistance);
        EXPECT_EQ(Quality::antiAliasing(), 8);  // the stored choices on top
        EXPECT_EQ(Quality::shadowCascades(), 4);
        EXPECT_EQ(storedChoices(), stored);
        EXPECT_EQ(engine::prefs().getInt("QualityLevel"), c.level);
    }
}

// The shipped levels grow costlier from the first to the last in everything the level
// alone decides, and the last draws everything at full size.
TEST_F(SettingsTest, TheShippedLevelsGrowCostlierStepByStep) {
    ASSERT_EQ(Quality::levelNames().front(), "Very Low");
    ASSERT_EQ(Quality::levelNames().back(), "Ultra");
    auto limit = [](float d) { return d == 0 ? 1e9f : d; };  // 0: no limit
    for (int i = 0; i + 1 < Quality::levelCount(); ++i) {
        ASSERT_TRUE(Quality::setLevel(i));
        const float scale = Quality::renderScale(), detail = limit(Quality::detailDistance()),
                    shadowDetail = limit(Quality::shadowDetailDistance());
        const int budget = Quality::particleBudget(), resolution = Quality::shadowResolution();
        ASSERT_TRUE(Quality::setLevel(i + 1));
        SCOPED_TRACE(Quality::levelNames()[i + 1]);
        EXPECT_GE(Quality::renderScale(), scale);
        EXPECT_GT(Quality::particleBudget(), budget);
        EXPECT_GE(Quality::shadowResolution(), resolution);
        EXPECT_GT(limit(Quality::detailDistance()), detail);
        EXPECT_GT(limit(Quality::shadowDetailDistance()), shadowDetail);
    }
    EXPECT_FLOAT_EQ(Quality::renderScale(), 1);
    EXPECT_FLOAT_EQ(Quality::detailDistance(), 0);
    EXPECT_FLOAT_EQ(Quality::shadowDetailDistance(), 0);
}

// Three values can differ here: the choice stored, the value in force after the machine's limits,
// and the option shown, which follows the value in force.
TEST_F(SettingsTest, WhatTheMachineCannotDoShowsAsWhatIsInForce) {
    // Set before the menu exists, so that its start already runs under these limits.
    Quality::setLimits({.maxSamples = 2, .maxVSyncCount = 1});
    Settings& s = make();
    frames(1);
    s.AntiAliasing(3);
    EXPECT_EQ(engine::prefs().getInt("AntiAliasing"), 8);  // the choice is kept for a better machine
    EXPECT_EQ(Quality::antiAliasing(), 2);
    // 2 samples are in force, so option 1 is shown although option 3 was picked.
    EXPECT_EQ(shown(s.antiAliasingDropdown), 1);
    // The same with a count that is its own option index: 2 is cut to 1, and 1 is shown.
    s.VSync(2);
    EXPECT_EQ(Quality::vSyncCount(), 1);
    EXPECT_EQ(shown(s.VsyncDropdown), 1);
}

TEST_F(SettingsTest, ALaterStartAppliesAndShowsWhatIsStored) {
    Settings& first = make();
    frames(1);
    first.SetQuality(1);
    first.AntiAliasing(2);
    first.VSync(0);
    first.TextureQuality(3);
    first.SetBlendWeights(1);
    first.SetAnisotropicFiltering(0);
    first.SetShadowCascades(2);
    first.SetShadowProjection(0);
    for (auto [sl, v] : {std::pair{first.brightnessSlider, 0.9f}, {first.volumeSlider, 0.25f},
                         {first.shadowDistanceSlider, 37.8f}, {first.camMoveSpeedSlider, 45.f},
                         {first.camZoomSpeedSlider, 1500.f}, {first.camMouseSensitivitySlider, 90.f},
                         {first.camClampAngleSlider, 30.f}})
        sl->setValue(v);
    first.SetAmbientLight();
    first.SetVolume();
    first.SetShadowDistance();
    first.SetCamMoveSpeed();
    first.SetCamZoomSpeed();
    first.SetCamMouseSensitivity();
    first.SetCamClampAngle();
    leave(first);
    // A new run: the platform and the camera speeds start from their defaults.
    Quality::reset();
    Quality::loadLevels();
    CamController::movespeed() = CamController::zoomSpeed() = CamController::mouseSensitivity() = CamController::clampAngle() = 0;
    engine::Audio::setVolume(1);
    Settings& s = make();
    frames(1);
    EXPECT_EQ(Quality::level(), 1);
    EXPECT_EQ(shown(s.qualityDropdown), 1);
    EXPECT_EQ(Quality::antiAliasing(), 4);
    EXPECT_EQ(shown(s.antiAliasingDropdown), 2);
    EXPECT_EQ(Quality::vSyncCount(), 0);
    EXPECT_EQ(shown(s.VsyncDropdown), 0);
    EXPECT_EQ(Quality::textureLimit(), 3);
    EXPECT_EQ(shown(s.textureQualityDropdown), 3);
    EXPECT_EQ(Quality::blendWeights(), 2);
    EXPECT_EQ(shown(s.blendWeightsDropdown), 1);
    EXPECT_EQ(Quality::anisotropicFiltering(), engine::AnisotropicFiltering::Disable);
    EXPECT_EQ(shown(s.anisotropicFilteringDropdown), 0);
    EXPECT_EQ(Quality::shadowCascades(), 4);
    EXPECT_EQ(shown(s.shadowCascadesDropdown), 2);
    EXPECT_EQ(Quality::shadowProjection(), engine::ShadowProjection::CloseFit);
    EXPECT_EQ(shown(s.shadowProjectionDropdown), 0);
    EXPECT_FLOAT_EQ(Quality::shadowDistance(), 37);  // the fraction was dropped when stored
    EXPECT_FLOAT_EQ(s.shadowDistanceSlider->value(), 37);
    EXPECT_FLOAT_EQ(Quality::ambientLight().r, 0.9f);
    EXPECT_FLOAT_EQ(s.brightnessSlider->value(), 0.9f);
    EXPECT_FLOAT_EQ(engine::Audio::volume(), 0.25f);
    EXPECT_FLOAT_EQ(s.volumeSlider->value(), 0.25f);
    EXPECT_FLOAT_EQ(CamController::movespeed(), 45);
    EXPECT_FLOAT_EQ(CamController::zoomSpeed(), 1500);
    EXPECT_FLOAT_EQ(CamController::mouseSensitivity(), 90);
    EXPECT_FLOAT_EQ(CamController::clampAngle(), 30);
    EXPECT_FLOAT_EQ(s.camClampAngleSlider->value(), 30);
}

TEST_F(SettingsTest, ResetToDefaultsGoesBackToTheAuthoredValuesAndKeepsProgress) {
    Settings& s = make();
    frames(1);
    GLOBAL_VALUE::Diamond(480);
    GLOBAL_VALUE::UnlockLevel(2);
    s.SetQuality(0);
    s.AntiAliasing(3);
    s.camMoveSpeedSlider->setValue(50);
    s.SetCamMoveSpeed();
    s.resetToDefaults();
    EXPECT_EQ(Quality::level(), Quality::defaultLevel());
    EXPECT_EQ(engine::prefs().getInt("QualityLevel"), Quality::defaultLevel());
    EXPECT_EQ(engine::prefs().getInt("AntiAliasing"), 4);
    EXPECT_EQ(shown(s.antiAliasingDropdown), 2);
    EXPECT_FLOAT_EQ(s.camMoveSpeedSlider->value(), 20);
    EXPECT_FLOAT_EQ(CamController::movespeed(), 20);
    EXPECT_FLOAT_EQ(engine::prefs().getFloat("camMoveSpeed"), 20);
    EXPECT_EQ(GLOBAL_VALUE::Diamond(), 480);
    EXPECT_EQ(engine::prefs().getInt("level2"), 1);
}

TEST_F(SettingsTest, TabsShowOneAndTheScreenPausesTheGame) {
    Settings& s = make();
    // Only the number of panels counts here, one button for each. A button belongs to the panel at
    // the same place in this order, so index 2 is the lighting tab.
    for ([[maybe_unused]] auto* panel : {&s.generalPanel, &s.musicPanel, &s.lightingPanel, &s.cameraPanel})
        s.tabButtons.emplace_back(&world.createObject("Tab button").addComponent<engine::ui::Image>());
    frames(1);
    EXPECT_EQ(s.tabButtons[0]->color, s.activeTabColor);  // the tab open as authored: the first
    EXPECT_EQ(s.tabButtons[2]->color, s.tabColor);
    // Opening a tab has to close the other three and move the highlight, so all four panels are
    // checked.
    s.LightningPanelActive();
    EXPECT_FALSE(s.generalPanel->activeSelf());
    EXPECT_FALSE(s.musicPanel->activeSelf());
    EXPECT_TRUE(s.lightingPanel->activeSelf());
    EXPECT_FALSE(s.cameraPanel->activeSelf());
    EXPECT_EQ(s.tabButtons[2]->color, s.activeTabColor);
    EXPECT_EQ(s.tabButtons[0]->color, s.tabColor);
    s.CameraPanelActive();
    EXPECT_TRUE(s.cameraPanel->activeSelf());
    EXPECT_FALSE(s.lightingPanel->activeSelf());
    // Closing sets the time scale to 1 and opening sets it to 0, which stops game time while the
    // screen is up.
    s.closeSettingsMenu();
    EXPECT_FALSE(s.settingsMenu->activeSelf());
    EXPECT_EQ(world.clock().timeScale, 1.f);
    s.openSettingsMenu();
    EXPECT_TRUE(s.settingsMenu->activeSelf());
    EXPECT_EQ(world.clock().timeScale, 0.f);
}

}  // namespace
