// Order of the calls the world makes to components.
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

std::vector<std::string>* journal = nullptr;
void note(const std::string& s) {
    if (journal) journal->push_back(s);
}

struct Recorder : Component {
    std::string id = "r";
    void awake() override { note(id + ".awake"); }
    void onEnable() override { note(id + ".enable"); }
    void onDisable() override { note(id + ".disable"); }
    void start() override { note(id + ".start"); }
    void update() override { note(id + ".update"); }
    void lateUpdate() override { note(id + ".late"); }
    void fixedUpdate() override { note(id + ".fixed"); }
    void onDestroy() override { note(id + ".destroy"); }
};

class Lifecycle : public testing_support::WorldTest {
protected:
    Lifecycle() { journal = &calls; }
    ~Lifecycle() override { journal = nullptr; }
    std::vector<std::string> calls;
    int count(const std::string& what) const { return static_cast<int>(std::count(calls.begin(), calls.end(), what)); }
    int indexOf(const std::string& what) const {
        auto it = std::find(calls.begin(), calls.end(), what);
        return it == calls.end() ? -1 : static_cast<int>(it - calls.begin());
    }
};

TEST_F(Lifecycle, CreationAndEnableRunAtOnceAndStartBeforeFirstStepAndUpdate) {
    Object& o = world.createObject("a");
    o.addComponent<Recorder>();
    EXPECT_EQ(calls, (std::vector<std::string>{"r.awake", "r.enable"}));
    world.frame(0.02f);
    // First-frame call, then the physics step of this frame, then the every-frame call.
    EXPECT_EQ(calls, (std::vector<std::string>{"r.awake", "r.enable", "r.start", "r.fixed", "r.update", "r.late"}));
}

TEST_F(Lifecycle, DisabledComponentGetsFirstFrameCallOnlyOnceEnabled) {
    Object& o = world.createObject("a");
    auto& r = o.addComponent<Recorder>();
    r.setEnabled(false);
    calls.clear();
    frames(3);
    EXPECT_TRUE(calls.empty()) << calls.front();
    r.setEnabled(true);
    EXPECT_EQ(count("r.enable"), 1);
    EXPECT_EQ(count("r.start"), 0);  // not before the next frame
    world.frame(0.02f);
    EXPECT_EQ(count("r.start"), 1);
    EXPECT_LT(indexOf("r.start"), indexOf("r.fixed"));
    r.setEnabled(false);
    r.setEnabled(true);
    frames(2);
    EXPECT_EQ(count("r.start"), 1);  // once only
}

TEST_F(Lifecycle, InactiveObjectIsCreatedWhenFirstActivated) {
    Object& parent = world.createObject("p");
    parent.setActive(false);
    Object& child = world.createObject("c", &parent);
    child.addComponent<Recorder>().id = "c";
    frames(2);
    EXPECT_TRUE(calls.empty());
    parent.setActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"c.awake", "c.enable"}));
    parent.setActive(false);
    EXPECT_EQ(calls.back(), "c.disable");
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
}

TEST_F(Lifecycle, ComponentsAddedDuringUpdateJoinNextFrame) {
    struct Spawner : Component {
        bool done = false;
        void update() override {
            if (done) return;
            done = true;
            engine::world().createObject("late").addComponent<Recorder>();
        }
    };
    world.createObject("s").addComponent<Spawner>();
    world.frame(0.02f);
    EXPECT_EQ(count("r.awake"), 1);
    EXPECT_EQ(count("r.update"), 0);
    world.frame(0.02f);
    EXPECT_EQ(count("r.start"), 1);
    EXPECT_EQ(count("r.update"), 1);
}

TEST_F(Lifecycle, PhysicsStepsFollowScaledTime) {
    Object& o = world.createObject("a");
    o.addComponent<Recorder>();
    world.frame(0.1f);  // five steps of 0.02
    EXPECT_EQ(count("r.fixed"), 5);
    world.clock().timeScale = 0;
    frames(10);
    EXPECT_EQ(count("r.fixed"), 5);
    world.clock().timeScale = 1;
    world.frame(2.0f);  // catch-up is capped at 0.333 s
    EXPECT_EQ(count("r.fixed"), 5 + 16);
}

// The physics-step walk runs every component's step once, in the order they came in,
// past the lengths its look-ahead covers.
TEST_F(Lifecycle, PhysicsStepsRunOnceEachInOrder) {
    for (const int n : {1, 3, 5, 9, 60}) {
        calls.clear();
        world.unloadScene();
        for (int k = 0; k < n; ++k) {
            Object& o = world.createObject("u" + std::to_string(k));
            o.addComponent<Recorder>().id = "u" + std::to_string(k);
        }
        world.frame(0);  // creation and start
        calls.clear();
        world.frame(0.02f);  // one physics step
        std::vector<std::string> steps;
        for (const std::string& c : calls)
            if (c.ends_with(".fixed")) steps.push_back(c);
        ASSERT_EQ(steps.size(), static_cast<size_t>(n)) << n;
        for (int k = 0; k < n; ++k) EXPECT_EQ(steps[k], "u" + std::to_string(k) + ".fixed") << n;
    }
}

TEST_F(Lifecycle, DestroyRunsDisableAndDestroyAtEndOfFrame) {
    Object& o = world.createObject("a");
    o.addComponent<Recorder>();
    world.frame(0.02f);
    Handle<Object> h(o);
    world.destroy(o);
    EXPECT_TRUE(h);  // still there for the rest of the frame
    calls.clear();
    world.frame(0.02f);
    EXPECT_FALSE(h);
    // The rest of the frame still runs; the calls of destruction come at its end.
    EXPECT_EQ(calls, (std::vector<std::string>{"r.fixed", "r.update", "r.late", "r.disable", "r.destroy"}));
    world.frame(0.02f);
    EXPECT_EQ(calls.size(), 5u);
}

}  // namespace

// An idle component leaves the every-frame calls until it is woken; it keeps the others.
TEST_F(Lifecycle, SleepingUpdatesSkipOnlyTheEveryFrameCallUntilWoken) {
    struct Napper : Recorder {
        bool napNext = false;
        void update() override {
            Recorder::update();
            if (napNext) sleepUpdates();
        }
    };
    struct Waker : Component {
        Napper* target = nullptr;
        bool wake = false;
        void update() override {
            if (wake && target) target->wakeUpdates();
        }
    };
    Object& o = world.createObject("a");
    auto& napper = o.addComponent<Napper>();
    auto& waker = world.createObject("b").addComponent<Waker>();
    waker.target = &napper;
    world.frame(0.02f);
    napper.napNext = true;
    world.frame(0.02f);  // naps at the end of this call
    EXPECT_TRUE(napper.updatesAsleep());
    calls.clear();
    frames(3, 0.02f);
    EXPECT_EQ(count("r.update"), 0);
    EXPECT_EQ(count("r.fixed"), 3);
    EXPECT_EQ(count("r.late"), 3);

    // Woken and put to sleep again within one walk of the list: it is in it once.
    napper.napNext = false;
    waker.wake = true;
    world.frame(0.02f);  // the waker runs after the napper's old place: next frame
    waker.wake = false;
    calls.clear();
    frames(2, 0.02f);
    EXPECT_EQ(count("r.update"), 2);
    napper.sleepUpdates();
    napper.wakeUpdates();
    calls.clear();
    world.frame(0.02f);
    EXPECT_EQ(count("r.update"), 1);

    // A sleeper can be destroyed.
    napper.sleepUpdates();
    world.frame(0.02f);
    Handle<Object> h(o);
    world.destroy(o);
    waker.target = nullptr;
    frames(2, 0.02f);
    EXPECT_FALSE(h);
}
