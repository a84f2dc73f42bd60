// Timed sequences: first step at once, waits in game time, ending with their owner.
#include "engine/core/world.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

// Drives coroutines that belong to a component and counts how far each has come. Starting one runs
// its body up to the first co_await, and world.frame resumes it once its wait is over, so steps is
// already 1 before any frame. Waits are measured in game time, so the time scale stretches or
// stops them. A sequence ends by running out, by being stopped, or with its component's object.
struct Counter : Component {
    int steps = 0;
    bool finished = false;
    Sequence everySecond(int n) {
        for (int i = 0; i < n; ++i) {
            ++steps;
            co_await waitSeconds(1.0);
        }
        finished = true;
    }
    Sequence zeroWaits(int n) {
        for (int i = 0; i < n; ++i) {
            ++steps;
            co_await waitSeconds(0);
        }
    }
    Sequence endOfFrame(std::vector<std::string>* log) {
        log->push_back("before");
        co_await waitEndOfFrame();
        log->push_back("after");
    }
};

class Sequences : public testing_support::WorldTest {};

TEST_F(Sequences, FirstStepRunsAtOnceThenWaitsGameSeconds) {
    auto& c = world.createObject("c").addComponent<Counter>();
    c.startSequence(c.everySecond(3));
    EXPECT_EQ(c.steps, 1);
    frames(59);  // 0.983 s
    EXPECT_EQ(c.steps, 1);
    frames(2);
    EXPECT_EQ(c.steps, 2);
    // The last step is followed by a wait too, so finished is set only after three seconds; 261
    // frames in all make 4.35 s.
    frames(200);
    EXPECT_EQ(c.steps, 3);
    EXPECT_TRUE(c.finished);
    EXPECT_EQ(world.runningSequenceCount(), 0u);
}

TEST_F(Sequences, ZeroTimeScaleHoldsWaits) {
    auto& c = world.createObject("c").addComponent<Counter>();
    c.startSequence(c.everySecond(3));
    world.clock().timeScale = 0;
    frames(600);
    EXPECT_EQ(c.steps, 1);
    // At double speed 31 frames of 1/60 s give 1.03 s of game time, enough for one more step.
    world.clock().timeScale = 2;
    frames(31);  // a little over one game second
    EXPECT_EQ(c.steps, 2);
}

TEST_F(Sequences, ZeroWaitStillYieldsOneFrame) {
    auto& c = world.createObject("c").addComponent<Counter>();
    c.startSequence(c.zeroWaits(5));
    EXPECT_EQ(c.steps, 1);
    world.frame(0.02f);
    EXPECT_EQ(c.steps, 2);
    world.frame(0.02f);
    EXPECT_EQ(c.steps, 3);
}

TEST_F(Sequences, EndWithTheirComponentOrObject) {
    Object& a = world.createObject("a");
    auto& ca = a.addComponent<Counter>();
    ca.startSequence(ca.everySecond(100));
    Object& b = world.createObject("b");
    auto& cb = b.addComponent<Counter>();
    cb.startSequence(cb.everySecond(100));
    Handle<Counter> hb(cb);
    world.destroy(a);
    b.setActive(false);  // a deactivated object's sequences end too
    frames(200);
    EXPECT_EQ(world.runningSequenceCount(), 0u);
    // Switching the object on again must not revive the sequence: two more seconds pass and steps
    // stays at 1.
    b.setActive(true);
    frames(120);
    EXPECT_EQ(hb->steps, 1);
}

TEST_F(Sequences, EndOfFrameWaitResumesAfterUpdatesInSameFrame) {
    std::vector<std::string> log;
    struct Tick : Component {
        std::vector<std::string>* log = nullptr;
        void update() override { log->push_back("update"); }
    };
    Object& o = world.createObject("o");
    auto& t = o.addComponent<Tick>();
    t.log = &log;
    world.frame(0.02f);
    log.clear();
    auto& c = o.addComponent<Counter>();
    // The first line is logged here, before the frame begins; the rest waits until that frame's
    // updates are done.
    c.startSequence(c.endOfFrame(&log));
    world.frame(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"before", "update", "after"}));
}

TEST_F(Sequences, StopSequenceEndsItAndOthersGoOn) {
    auto& c = world.createObject("c").addComponent<Counter>();
    auto& d = world.createObject("d").addComponent<Counter>();
    SequenceId id = c.startSequence(c.everySecond(10));
    d.startSequence(d.everySecond(10));
    c.stopSequence(id);
    // About 2.17 s: d steps at 0, 1 and 2 s, while c keeps only the step made at its start.
    frames(130);
    EXPECT_EQ(c.steps, 1);
    EXPECT_EQ(d.steps, 3);
}

}  // namespace
