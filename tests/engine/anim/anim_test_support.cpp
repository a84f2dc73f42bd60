/*
 * Builds the world the animation tests run in and records what the clips call. The fixture's
 * constructor registers the component types and sets the content root first; a test then makes a
 * controller from JSON, hands it to makeUnit and advances frames. Events reach the probe by method
 * name, and its counters and journal are what the tests check.
 */
#include "tests/engine/anim/anim_test_support.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/anim/types.h"

using namespace engine;

namespace anim_testing {

void EventProbe::beat() {
    ++beats;
    note("beat");
    beatTimes.push_back(object().world()->clock().time);
}

void EventProbe::hazard() {
    // Counted and noted before the switch, so the call is on record even if it destroys the
    // probe's own object.
    ++hazards;
    note("hazard");
    switch (hazardKind) {
        case Hazard::None: break;
        case Hazard::DestroyObject: object().world()->destroy(object()); break;
        case Hazard::DisableAnimator: getComponent<anim::Animator>()->setEnabled(false); break;
        case Hazard::DestroyAnimator: object().world()->destroy(*getComponent<anim::Animator>()); break;
    }
}

std::string animContentDir() { return std::string(VEXHOLD_TEST_FIXTURES_DIR) + "/../engine/anim/content"; }

AnimTest::AnimTest() {
    anim::registerTypes();
    registry().add<EventProbe>("AnimEventProbe");
    registry().add<BeatCounter>("AnimBeatCounter");
    registry().add<Fader>("AnimTestFader");
    EXPECT_TRUE(content().setRoot(animContentDir()));
    anim::ensureAnimation(world);
}

std::shared_ptr<anim::AnimatorController> AnimTest::controller(const std::string& json) {
    JsonError err;
    auto doc = parseJson(json, "inline controller.json", err);
    // Bad JSON fails the test and gives null. Load errors fail it too, but the asset is still
    // returned, or null if it is not a controller.
    EXPECT_TRUE(doc) << err.text();
    if (!doc) return nullptr;
    std::vector<std::string> errors;
    auto asset = content().loadJsonAsset(*doc, "Inline/controller", errors);
    for (auto& e : errors) ADD_FAILURE() << e;
    return std::dynamic_pointer_cast<anim::AnimatorController>(asset);
}

std::shared_ptr<anim::AnimatorController> AnimTest::oneState(const std::string& clip) {
    // The clip name is pasted between two raw strings without escaping, so it must not contain
    // quotes or backslashes.
    return controller(R"({ "type": "AnimatorController", "states": [ { "name": "Play", "clip": ")" + clip + R"(" } ] })");
}

anim::Animator& AnimTest::makeUnit(std::shared_ptr<anim::AnimatorController> ctl) {
    Object& root = world.createObject("Unit");
    Object& body = world.createObject("Body", &root);
    world.createObject("Arm", &body);
    probe = &root.addComponent<EventProbe>();
    auto& a = root.addComponent<anim::Animator>();
    a.controller = std::move(ctl);
    // unit and probe follow the latest call; a test that makes two units must keep its own
    // references to the first.
    unit = &root;
    return a;
}

size_t AnimTest::warnings(std::string_view text) const {
    size_t n = 0;
    for (auto& l : logs.lines)
        if (l.level == log::Level::Warning && l.text.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace anim_testing
