#pragma once
// A world with the animation system, the clips under tests/engine/anim/content, and small
// components that receive animation events and animated properties.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/content/content.h"
#include "engine/core/animatable.h"
#include "tests/support/test_world.h"

namespace anim_testing {

// Counts the events it receives and can misbehave on "hazard".
struct EventProbe : engine::Component {
    enum class Hazard { None, DestroyObject, DisableAnimator, DestroyAnimator };
    Hazard hazardKind = Hazard::None;
    int ticks = 0, beats = 0, strikes = 0, idleCues = 0, hazards = 0;
    int lastInt = 0;
    float lastFloat = 0;
    std::string lastText;
    bool lastFlag = false;
    std::vector<double> beatTimes;  // game time of each beat
    // Every call by name, in order; outlives the probe when the test keeps it.
    std::shared_ptr<std::vector<std::string>> journal = std::make_shared<std::vector<std::string>>();
    void note(const char* what) { journal->push_back(what); }

    void tick() { ++ticks; note("tick"); }
    void beat();
    void strike() { ++strikes; note("strike"); }
    void idleCue() { ++idleCues; note("idleCue"); }
    void takeInt(int v) { lastInt = v; }
    void takeFloat(float v) { lastFloat = v; }
    void takeText(const std::string& v) { lastText = v; }
    void takeFlag(bool v) { lastFlag = v; }
    void hazard();
    static void reflect(engine::TypeBuilder<EventProbe>& t) {
        t.method("tick", &EventProbe::tick)
            .method("beat", &EventProbe::beat)
            .method("strike", &EventProbe::strike)
            .method("idleCue", &EventProbe::idleCue)
            .method("takeInt", &EventProbe::takeInt)
            .method("takeFloat", &EventProbe::takeFloat)
            .method("takeText", &EventProbe::takeText)
            .method("takeFlag", &EventProbe::takeFlag)
            .method("hazard", &EventProbe::hazard);
    }
};

// A second kind of receiver: every component with the method gets the event.
struct BeatCounter : engine::Component {
    int beats = 0;
    void beat() { ++beats; }
    static void reflect(engine::TypeBuilder<BeatCounter>& t) { t.method("beat", &BeatCounter::beat); }
};

// An animatable component with a float and a two-float property.
struct Fader : engine::Component, engine::Animatable {
    float alpha = -1;
    engine::Vec2 offset{-1, -1};
    bool setAnimatedProperty(std::string_view name, const float* v, int count) override {
        if (name == "alpha" && count == 1) {
            alpha = v[0];
            return true;
        }
        if (name == "offset" && count == 2) {
            offset = {v[0], v[1]};
            return true;
        }
        return false;
    }
};

std::string animContentDir();

class AnimTest : public testing_support::WorldTest {
protected:
    AnimTest();
    // A controller from JSON text; its clips come from the test content ("Clips/beat").
    std::shared_ptr<engine::anim::AnimatorController> controller(const std::string& json);
    // A controller with one state playing `clip`.
    std::shared_ptr<engine::anim::AnimatorController> oneState(const std::string& clip);
    // "Unit" with the children "Body" and "Body/Arm", an EventProbe and an Animator.
    engine::anim::Animator& makeUnit(std::shared_ptr<engine::anim::AnimatorController> ctl);
    engine::Object* unit = nullptr;
    EventProbe* probe = nullptr;
    size_t warnings(std::string_view text) const;
};

}  // namespace anim_testing
