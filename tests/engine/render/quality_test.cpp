// Graphics quality: levels from content, single settings on top, refusals, read-backs.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/content/content.h"
#include "engine/render/quality.h"
#include "engine/render/types.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

// Exercises the quality settings, which are static and so shared by every test in the program. The
// fixture resets them before and after each test. levelsFrom() loads a list of levels from JSON,
// Quality::setLevels() puts it in force, and single setters then change values on top. Each value
// passes two gates: one outside its range is refused with an error and the old one stays, while a
// permitted one is lowered to what the machine's limits allow.
class RenderQuality : public testing_support::WorldTest {
protected:
    RenderQuality() {
        render::registerTypes();
        Quality::reset();
    }
    // Reset on the way out as well, so levels and limits set here do not reach tests of other
    // fixtures.
    ~RenderQuality() override { Quality::reset(); }

    // Gives null when the asset is refused or is of another type. Messages gather in lastErrors,
    // one to a line, and are not cleared between calls.
    std::shared_ptr<QualityLevels> levelsFrom(const std::string& text) {
        JsonError err;
        auto doc = parseJson(text, "Quality levels.json", err);
        EXPECT_TRUE(doc) << err.text();
        std::vector<std::string> errors;
        auto a = content().loadJsonAsset(*doc, "Quality levels", errors);
        for (auto& e : errors) lastErrors += e + "\n";
        return std::dynamic_pointer_cast<QualityLevels>(a);
    }
    std::string lastErrors;
};

const char* kTwoLevels = R"({
  "type": "QualityLevels", "default": 1,
  "levels": [
    { "name": "Fast", "antiAliasing": 0, "vSyncCount": 0, "textureLimit": 2, "blendWeights": 1,
      "anisotropicFiltering": 0, "shadowDistance": 20, "shadowCascades": 0, "shadowProjection": 0,
      "shadowResolution": 512, "renderScale": 0.5, "particleBudget": 300, "detailDistance": 400,
      "shadowDetailDistance": 200 },
    { "name": "Fine", "antiAliasing": 8, "vSyncCount": 2, "textureLimit": 0, "blendWeights": 4,
      "anisotropicFiltering": 2, "shadowDistance": 150, "shadowCascades": 4, "shadowProjection": 1,
      "shadowResolution": 2048 }
  ]
})";

TEST_F(RenderQuality, LevelsComeFromContentAndTheDefaultOneIsApplied) {
    auto levels = levelsFrom(kTwoLevels);
    ASSERT_TRUE(levels) << lastErrors;
    Quality::setLevels(levels);
    EXPECT_EQ(Quality::levelCount(), 2);
    EXPECT_EQ(Quality::levelNames(), (std::vector<std::string>{"Fast", "Fine"}));
    EXPECT_EQ(Quality::level(), 1);
    EXPECT_EQ(Quality::antiAliasing(), 8);
    EXPECT_EQ(Quality::shadowCascades(), 4);

    ASSERT_TRUE(Quality::setLevel(0));
    EXPECT_EQ(Quality::level(), 0);
    EXPECT_EQ(Quality::antiAliasing(), 0);
    EXPECT_EQ(Quality::vSyncCount(), 0);
    EXPECT_EQ(Quality::textureLimit(), 2);
    EXPECT_EQ(Quality::blendWeights(), 1);
    EXPECT_EQ(Quality::anisotropicFiltering(), AnisotropicFiltering::Disable);
    EXPECT_FLOAT_EQ(Quality::shadowDistance(), 20);
    EXPECT_EQ(Quality::shadowCascades(), 0);
    EXPECT_EQ(Quality::shadowProjection(), ShadowProjection::CloseFit);
    EXPECT_EQ(Quality::shadowResolution(), 512);
    EXPECT_FLOAT_EQ(Quality::renderScale(), 0.5f);
    EXPECT_EQ(Quality::particleBudget(), 300);
    EXPECT_FLOAT_EQ(Quality::detailDistance(), 400);
    EXPECT_FLOAT_EQ(Quality::shadowDetailDistance(), 200);
    // A level that leaves them out draws everything at full size, without limits.
    ASSERT_TRUE(Quality::setLevel(1));
    EXPECT_FLOAT_EQ(Quality::renderScale(), 1);
    EXPECT_EQ(Quality::particleBudget(), QualityLevel{}.particleBudget);
    EXPECT_FLOAT_EQ(Quality::detailDistance(), 0);
    EXPECT_FLOAT_EQ(Quality::shadowDetailDistance(), 0);
}

TEST_F(RenderQuality, ASettingOnTopOfALevelHoldsUntilTheNextLevelChange) {
    Quality::setLevels(levelsFrom(kTwoLevels));
    ASSERT_TRUE(Quality::setAntiAliasing(2));
    Quality::setAmbientLight({0.5f, 0.5f, 0.5f, 1});
    EXPECT_EQ(Quality::antiAliasing(), 2);
    // Changing a single setting does not change which level is reported.
    EXPECT_EQ(Quality::level(), 1);
    // Setting the level already in force still applies it anew, and that throws away the single
    // change: 2 samples become 8 again.
    ASSERT_TRUE(Quality::setLevel(1));
    EXPECT_EQ(Quality::antiAliasing(), 8);
    // The ambient light is no part of a level.
    EXPECT_EQ(Quality::ambientLight(), Color(0.5f, 0.5f, 0.5f, 1));
}

// After the reset no limits are set here, so each permitted value has to come back exactly as
// given, including a shadow distance with a fraction.
TEST_F(RenderQuality, EverySetterReadsBackWhatItApplied) {
    EXPECT_TRUE(Quality::setAntiAliasing(4));
    EXPECT_TRUE(Quality::setVSyncCount(0));
    EXPECT_TRUE(Quality::setTextureLimit(3));
    EXPECT_TRUE(Quality::setBlendWeights(2));
    Quality::setAnisotropicFiltering(AnisotropicFiltering::ForceEnable);
    EXPECT_TRUE(Quality::setShadowDistance(37.8f));
    EXPECT_TRUE(Quality::setShadowCascades(2));
    Quality::setShadowProjection(ShadowProjection::CloseFit);
    Quality::setAmbientLight({0.2f, 0.3f, 0.4f, 1});
    EXPECT_EQ(Quality::antiAliasing(), 4);
    EXPECT_EQ(Quality::vSyncCount(), 0);
    EXPECT_EQ(Quality::textureLimit(), 3);
    EXPECT_EQ(Quality::blendWeights(), 2);
    EXPECT_EQ(Quality::anisotropicFiltering(), AnisotropicFiltering::ForceEnable);
    EXPECT_FLOAT_EQ(Quality::shadowDistance(), 37.8f);
    EXPECT_EQ(Quality::shadowCascades(), 2);
    EXPECT_EQ(Quality::shadowProjection(), ShadowProjection::CloseFit);
    EXPECT_EQ(Quality::ambientLight(), Color(0.2f, 0.3f, 0.4f, 1));
}

TEST_F(RenderQuality, ValuesOutOfRangeAreRefusedAndTheOldOnesKept) {
    struct Case {
        const char* what;
        bool (*set)();
        int (*get)();
    };
    const int before[] = {Quality::antiAliasing(), Quality::vSyncCount(), Quality::textureLimit(), Quality::blendWeights(),
                          Quality::shadowCascades(), Quality::shadowResolution()};
    const Case cases[] = {
        {"multisample", [] { return Quality::setAntiAliasing(3); }, [] { return Quality::antiAliasing(); }},
        {"vertical-sync", [] { return Quality::setVSyncCount(-1); }, [] { return Quality::vSyncCount(); }},
        {"texture size limit", [] { return Quality::setTextureLimit(9); }, [] { return Quality::textureLimit(); }},
        {"bones per vertex", [] { return Quality::setBlendWeights(3); }, [] { return Quality::blendWeights(); }},
        {"shadow cascades", [] { return Quality::setShadowCascades(1); }, [] { return Quality::shadowCascades(); }},
        {"shadow map size", [] { return Quality::setShadowResolution(10); }, [] { return Quality::shadowResolution(); }},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_FALSE(cases[i].set());
        EXPECT_EQ(cases[i].get(), before[i]);
        EXPECT_TRUE(logs.containsError(cases[i].what));
    }
    const float distance = Quality::shadowDistance();
    EXPECT_FALSE(Quality::setShadowDistance(-1));
    EXPECT_FLOAT_EQ(Quality::shadowDistance(), distance);
    EXPECT_FALSE(Quality::setLevel(5));
    EXPECT_TRUE(logs.containsError("no quality level 5"));

    struct FloatCase {
        const char* what;
        bool (*set)(float);
        float (*get)();
        float refused;
    };
    const FloatCase floats[] = {
        {"render scale", Quality::setRenderScale, Quality::renderScale, 0.1f},
        {"render scale", Quality::setRenderScale, Quality::renderScale, 1.5f},
        {"is not a detail distance", Quality::setDetailDistance, Quality::detailDistance, -1},
        {"shadow detail distance", Quality::setShadowDetailDistance, Quality::shadowDetailDistance, std::nanf("")},
    };
    for (const FloatCase& c : floats) {
        SCOPED_TRACE(c.what);
        const float old = c.get();
        EXPECT_FALSE(c.set(c.refused));
        EXPECT_FLOAT_EQ(c.get(), old);
        EXPECT_TRUE(logs.containsError(c.what));
    }
    const int budget = Quality::particleBudget();
    EXPECT_FALSE(Quality::setParticleBudget(-1));
    EXPECT_EQ(Quality::particleBudget(), budget);
    EXPECT_TRUE(logs.containsError("particle budget"));
}

TEST_F(RenderQuality, EveryChangeIsSeenByTheRenderer) {
    // The version is a counter that lets a reader notice a change by comparing it with the number
    // it saw last.
    const uint64_t v = Quality::version();
    Quality::setShadowProjection(ShadowProjection::StableFit);
    EXPECT_GT(Quality::version(), v);
    const uint64_t w = Quality::version();
    EXPECT_FALSE(Quality::setAntiAliasing(5));
    // A refused value changes nothing, so the counter has to stand still; otherwise work would be
    // redone for no reason.
    EXPECT_EQ(Quality::version(), w);
}

TEST_F(RenderQuality, ABrokenListOfLevelsNamesTheFieldAndIsRefused) {
    auto levels = levelsFrom(R"({
  "type": "QualityLevels", "default": 3,
  "levels": [ { "name": "Odd", "antiAliasing": 3, "shadowCascades": 1, "renderScale": 2, "particleBudget": -5,
                "detailDistance": -1, "shadowDetailDistance": -3 } ]
})");
    EXPECT_FALSE(levels);
    EXPECT_NE(lastErrors.find("levels/0/antiAliasing"), std::string::npos) << lastErrors;
    EXPECT_NE(lastErrors.find("levels/0/shadowCascades"), std::string::npos) << lastErrors;
    for (const char* field : {"renderScale", "particleBudget", "detailDistance", "shadowDetailDistance"})
        EXPECT_NE(lastErrors.find(std::string("levels/0/") + field), std::string::npos) << lastErrors;
    EXPECT_NE(lastErrors.find("default"), std::string::npos) << lastErrors;
    EXPECT_NE(lastErrors.find("Quality levels.json:"), std::string::npos) << lastErrors;
}

TEST_F(RenderQuality, WithoutALevelsAssetThereIsOneLevelOfDefaults) {
    // Null is a permitted argument and leaves one level, number 0, so level 0 can be chosen and
    // level 1 cannot.
    Quality::setLevels(nullptr);
    EXPECT_EQ(Quality::levelCount(), 1);
    EXPECT_EQ(Quality::level(), 0);
    EXPECT_TRUE(Quality::setLevel(0));
    EXPECT_FALSE(Quality::setLevel(1));
}

TEST_F(RenderQuality, WhatTheMachineCannotDoIsBroughtToTheNearestItCan) {
    Quality::setLevels(levelsFrom(kTwoLevels));
    ASSERT_TRUE(Quality::setAntiAliasing(8));
    // Limits are applied to values already in force, not only to later calls: the 8 samples set
    // above drop to 4.
    Quality::setLimits({.maxSamples = 4, .maxVSyncCount = 1, .anisotropic = false});
    EXPECT_EQ(Quality::antiAliasing(), 4);  // what was in force comes down at once
    // The result is the largest permitted count, out of 0, 2, 4 and 8, that exceeds neither the
    // request nor the limit. With 4 asked and a limit of 3 it is 2; with a limit of 1 nothing is
    // left but 0.
    struct Case {
        int asked, maxSamples, inForce;
    } cases[] = {{8, 4, 4}, {4, 4, 4}, {2, 4, 2}, {8, 2, 2}, {4, 3, 2}, {2, 1, 0}, {8, 0, 0}, {0, 8, 0}};
    for (const Case& c : cases) {
        // Each call replaces the limits as a whole; members not named here take their defaults
        // instead of keeping earlier values.
        Quality::setLimits({.maxSamples = c.maxSamples});
        // Still true when the value is lowered: only a value outside its range counts as refused.
        // The getter tells what is really in force.
        EXPECT_TRUE(Quality::setAntiAliasing(c.asked));
        EXPECT_EQ(Quality::antiAliasing(), c.inForce) << c.asked << " samples where " << c.maxSamples << " is the most";
    }
    Quality::setLimits({.maxSamples = 8, .maxVSyncCount = 1, .anisotropic = false});
    EXPECT_TRUE(Quality::setVSyncCount(3));
    EXPECT_EQ(Quality::vSyncCount(), 1);
    Quality::setAnisotropicFiltering(AnisotropicFiltering::ForceEnable);
    // Without support in the machine, even the forced mode reads back as Disable.
    EXPECT_EQ(Quality::anisotropicFiltering(), AnisotropicFiltering::Disable);
    // A whole level is brought within the limits too.
    Quality::setLimits({.maxSamples = 0, .maxVSyncCount = 0});
    // The level asks for 8 samples and a vertical sync count of 2. It is still applied and returns
    // true, with both brought down to 0 and a note about the samples in the log.
    ASSERT_TRUE(Quality::setLevel(1));
    EXPECT_EQ(Quality::antiAliasing(), 0);
    EXPECT_EQ(Quality::vSyncCount(), 0);
    EXPECT_TRUE(logs.contains("samples are not available here"));
    // Values outside every range are still refused, not clamped.
    EXPECT_FALSE(Quality::setAntiAliasing(3));
}

}  // namespace
