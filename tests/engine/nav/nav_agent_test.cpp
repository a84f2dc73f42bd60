// Agents on the walkable mesh: walking, arriving, holding, leaving and rejoining,
// chasing, crowding and the game clock.
#include <gtest/gtest.h>

#include "engine/core/debug_draw.h"
#include "tests/engine/nav/nav_test_world.h"

using namespace engine;
using nav_testing::flatDistance;
using nav_testing::NavWorld;

namespace {

// Sets its agent's destination to a target object every physics step, as units do.
class Chaser : public Component {
public:
    // Nothing happens while this is empty, so the component can be added first and given its
    // target afterwards.
    Handle<Object> target;
    // Counts the destinations set. Tests wait for it to pass zero together with arrival, because
    // an agent that has not been sent anywhere has no path either and would pass for arrived
    // before the first physics step.
    int calls = 0;
    void fixedUpdate() override {
        if (!target) return;
        // The object must carry a NavMeshAgent as well, since the pointer is used without a check.
        auto* a = getComponent<NavMeshAgent>();
        a->setStopped(false);
        a->setDestination(target->position());
        ++calls;
    }
};

// Moves its object along a straight line at a steady speed, for `seconds` of game time.
class Mover : public Component {
public:
    Vec3 velocity{0};
    // Counts down as the object moves; the default is as good as endless. Setting it above zero
    // again after it has run out starts the movement anew, which the chaser test uses.
    float seconds = 1e9f;
    void update() override {
        const float dt = gameClock().deltaTime;
        // The check comes before the subtraction, so the last frame moves a full step even if less
        // time was left. The distance can thus run over velocity times seconds by up to one frame.
        if (seconds <= 0) return;
        seconds -= dt;
        object().translate(velocity * dt);
    }
};

class NavAgent : public NavWorld {
protected:
    // Having no path is also the state of an agent whose destination was refused, dropped or not
    // yet set. The tests therefore check the position, or that a destination was given, beside it.
    bool arrived(const NavMeshAgent& a) { return !a.hasPath(); }
};

TEST_F(NavAgent, WalksAroundAWallAndStopsWithinItsStoppingDistance) {
    ground({30, 0, 30});
    // The wall is 12 wide and centred on x = 0, so it reaches from -6 to 6 across the straight
    // line from start to goal. Any way round it must take the agent past 6 on one side.
    box({0, 0, 0}, {12, 2, 1});
    bake();
    NavMeshAgent& a = agent({0, 0, -8}, 1.0f);
    const Vec3 goal{0, 0, 8};
    EXPECT_TRUE(a.setDestination(goal));
    float widest = 0;
    ASSERT_TRUE(runUntil(
        [&] {
            // The condition doubles as a probe: it records the largest sideways distance each time
            // runUntil asks, since the end position alone would not tell which way the agent came.
            widest = std::max(widest, std::abs(a.object().position().x));
            return arrived(a);
        },
        20));
    EXPECT_GT(widest, 6.f) << "the agent went through the wall";
    const Vec3 end = a.object().position();
    EXPECT_LE(flatDistance(end, goal), 1.0f + 0.1f);
    EXPECT_GE(flatDistance(end, goal), 0.5f) << "it walked on past its stopping distance";
    EXPECT_NEAR(end.y, 0, 0.05f);
    EXPECT_FLOAT_EQ(glm::length(a.velocity()), 0);
    EXPECT_FLOAT_EQ(a.remainingDistance(), 0);
    seconds(1);
    EXPECT_LT(glm::distance(a.object().position(), end), 1e-3f) << "an arrived agent kept moving";
}

TEST_F(NavAgent, TurnsTowardWhereItWalks) {
    ground();
    bake();
    NavMeshAgent& a = agent({-10, 0, 0});
    a.setDestination({10, 0, 0});
    seconds(2);
    // A forward x of 0.95 is about 18 degrees off the walk along +x, so this checks the rough
    // heading only; the turning cases below measure the exact one.
    EXPECT_GT(a.object().forward().x, 0.95f);
}

// An agent set off facing away from its walk turns toward it no faster than its angular
// speed, and ends facing it square, however small the first difference.
struct TurnCase {
    const char* name;
    // Added to the heading that faces the walk; the sign picks the side the agent starts on.
    float offsetDegrees;
};
// GoogleTest finds this by argument lookup and prints the case's name in a failure instead of its
// raw bytes.
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }
class NavAgentTurning : public NavAgent, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(NavAgentTurning, TurnsAtItsAngularSpeedUntilItFacesItsWalk) {
    const float offset = GetParam().offsetDegrees;
    ground();
    bake();
    NavMeshAgent& a = agent({-10, 0, 0}, 0, 2.f);
    a.object().setRotation(glm::angleAxis(glm::radians(90.f + offset), vec::up));  // +x is 90 degrees round
    a.setDestination({10, 0, 0});
    // Angle between facing and velocity on the ground plane, in radians. Cross product over dot
    // product in atan2 stays exact near zero, where an arc cosine would lose the hundredth of a
    // degree tested here. The speed cancels out, but it must not be zero, hence the speed checks
    // before each use.
    const auto offWalk = [&] {
        const Vec3 f = a.object().forward(), v = a.velocity();
        return std::abs(std::atan2(f.z * v.x - f.x * v.z, f.x * v.x + f.z * v.z));
    };
    seconds(0.25f);
    ASSERT_GT(glm::length(a.velocity()), 0.1f);
    const float turned = std::abs(glm::radians(offset)) - offWalk();
    // What was turned is the starting offset less what is left of it. The bound allows one frame
    // beyond the quarter second: at 120 degrees a second it would be 120 * (0.25 + 1/60) = 32
    // degrees. Small offsets pass this easily and are judged by the last check instead.
    EXPECT_LE(turned, glm::radians(a.angularSpeed) * (0.25f + 1 / 60.f) + 1e-3f) << "it turned faster than it may";
    seconds(2.75f);
    ASSERT_GT(glm::length(a.velocity()), 0.1f);
    // The limit of 1.5e-4 radians is about 0.0086 degrees, just under the smallest offset of 0.01.
    // An agent that left so small a difference uncorrected would fail.
    EXPECT_LT(offWalk(), 1.5e-4f) << "it walks on facing " << glm::degrees(offWalk()) << " degrees off its walk";
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Offsets, NavAgentTurning,
                         ::testing::Values(TurnCase{"a_third_of_a_degree", 0.3f}, TurnCase{"a_hundredth_of_a_degree", -0.01f},
                                           TurnCase{"five_degrees", 5.f}, TurnCase{"turned_away", -150.f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BrakeCase {
    const char* name;
    bool autoBraking;
    // Range for the speed last seen before arrival. FullSpeed asks for 4 to 5.1 around a walking
    // speed of 5, Braking for at most 1.5.
    float maxLastSpeed, minLastSpeed;
};
void PrintTo(const BrakeCase& c, std::ostream* os) { *os << c.name; }
class NavAgentBraking : public NavAgent, public ::testing::WithParamInterface<BrakeCase> {};

TEST_P(NavAgentBraking, SlowsBeforeArrivingOnlyWhenAsked) {
    const BrakeCase c = GetParam();
    ground();
    bake();
    NavMeshAgent& a = agent({-10, 0, 0}, 0.5f, 5.f);
    a.autoBraking = c.autoBraking;
    a.setDestination({10, 0, 0});
    float lastSpeed = 0;
    ASSERT_TRUE(runUntil(
        [&] {
            // Sampled only while there is still a path: an arrived agent has no speed, and reading
            // it then would overwrite the value wanted with zero.
            if (a.hasPath()) lastSpeed = glm::length(a.velocity());
            return arrived(a);
        },
        15));
    EXPECT_LE(lastSpeed, c.maxLastSpeed);
    EXPECT_GE(lastSpeed, c.minLastSpeed);
    // Both cases must end within reach. At 5 units a second and 60 frames a second a frame covers
    // about 0.083, so even the agent that does not brake fits the slack of 0.1.
    EXPECT_LE(flatDistance(a.object().position(), {10, 0, 0}), 0.5f + 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Arrival, NavAgentBraking,
                         ::testing::Values(BrakeCase{"Braking", true, 1.5f, 0.f}, BrakeCase{"FullSpeed", false, 5.1f, 4.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavAgent, StoppedAgentHoldsItsPlaceAndGoesOnWhenReleased) {
    ground();
    bake();
    NavMeshAgent& a = agent({-10, 0, 0});
    a.setDestination({10, 0, 0});
    seconds(1);
    a.setStopped(true);
    // The place is read one frame after the stop, so that a last bit of movement in the frame that
    // takes up the stop is not counted as drifting.
    frames(1);
    const Vec3 held = a.object().position();
    seconds(2);
    EXPECT_LT(glm::distance(a.object().position(), held), 1e-3f);
    EXPECT_FLOAT_EQ(glm::length(a.velocity()), 0);
    EXPECT_TRUE(a.hasPath()) << "stopping must keep the path";
    a.setStopped(false);
    EXPECT_TRUE(runUntil([&] { return arrived(a); }, 10));
    EXPECT_LT(flatDistance(a.object().position(), {10, 0, 0}), 0.2f);
}

TEST_F(NavAgent, StoppedAgentIsNotShovedByOthers) {
    ground();
    bake();
    NavMeshAgent& still = agent({0, 0, 0});
    still.setStopped(true);
    // The walker's line passes only 0.2 beside the standing agent's centre, so it has to go round
    // an agent that may not give way.
    NavMeshAgent& walker = agent({-6, 0, 0.2f});
    walker.setDestination({6, 0, 0.2f});
    const Vec3 held = still.object().position();
    EXPECT_TRUE(runUntil([&] { return arrived(walker); }, 10));
    EXPECT_LT(glm::distance(still.object().position(), held), 1e-3f);
    EXPECT_GT(walker.object().position().x, 5.f) << "the walker could not get past";
}

TEST_F(NavAgent, DisabledAgentKeepsItsPlaceAndRejoinsOnTheMeshWhenEnabled) {
    ground();
    bake();
    NavMeshAgent& a = agent({-10, 0, 0});
    a.setDestination({10, 0, 0});
    seconds(1);
    a.setEnabled(false);
    const Vec3 left = a.object().position();
    // Shows that the agent had really set off, without which keeping its place would prove
    // nothing.
    EXPECT_GT(left.x, -9.f);
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_EQ(nav.stats().agentsOnMesh, 0);
    seconds(1);
    // Compared exactly: a disabled agent's object must not be written to at all, not even by a
    // rounding error.
    EXPECT_EQ(a.object().position(), left);

    // Put somewhere off the surface while off, it comes back onto the nearest point.
    a.object().setPosition({3, 1.5f, 4});
    // No frame runs between this and the checks below, so the agent must be back on the mesh, and
    // its object moved there, at once.
    a.setEnabled(true);
    EXPECT_TRUE(a.isOnNavMesh());
    const Vec3 back = a.object().position();
    EXPECT_NEAR(back.x, 3, 0.05f);
    EXPECT_NEAR(back.z, 4, 0.05f);
    EXPECT_NEAR(back.y, 0, 0.05f);
    EXPECT_FALSE(a.hasPath()) << "disabling drops the path";
    seconds(1);
    EXPECT_LT(glm::distance(a.object().position(), back), 1e-3f);
    a.setDestination({-5, 0, 4});
    EXPECT_TRUE(runUntil([&] { return arrived(a); }, 10));
    EXPECT_LT(flatDistance(a.object().position(), {-5, 0, 4}), 0.2f);
}

TEST_F(NavAgent, DeactivatedObjectLeavesTheCrowdAndDestroyedOneIsForgotten) {
    ground();
    bake();
    NavMeshAgent& a = agent({0, 0, 0});
    NavMeshAgent& b = agent({2, 0, 0});
    EXPECT_EQ(nav.stats().agentsOnMesh, 2);
    a.object().setActive(false);
    EXPECT_EQ(nav.stats().agentsOnMesh, 1);
    world.destroy(b.object());
    // Deactivating shows in the count at once, while the destroyed agent is looked for only after
    // a frame has passed.
    frames(1);
    EXPECT_EQ(nav.stats().agentsOnMesh, 0);
    a.object().setActive(true);
    EXPECT_EQ(nav.stats().agentsOnMesh, 1);
    // Frames run with one agent back and the other destroyed, so a leftover entry for the
    // destroyed one would be used here.
    frames(2);
}

// Agents answer whether they stand on the mesh without asking the crowd; the answer must
// follow the mesh coming and going, and the system they belong to going away.
TEST_F(NavAgent, OnTheMeshFollowsTheBakeAndTheSystemItBelongsTo) {
    ground();
    bake();
    NavMeshAgent& a = agent({0, 0, 0});
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_TRUE(a.setDestination({5, 0, 0}));
    frames(2);
    EXPECT_TRUE(a.isOnNavMesh());
    // Takes the mesh away but leaves the agent enabled; the bake below must take it in again
    // without the test touching it.
    nav.clear();
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_FALSE(a.setDestination({5, 0, 0}));
    bake();
    EXPECT_TRUE(a.isOnNavMesh());

    // A world whose system goes before its agents: they ask the next one.
    World other;
    Object& floor = other.createObject("Ground");
    floor.addComponent<NavMeshSource>().size = {40, 0, 40};
    Object& walker = other.createObject("Agent");
    auto& b = walker.addComponent<NavMeshAgent>();
    {
        // The system lives only within this block, while the world and its agent live on. Its end
        // must leave the agent knowing that it has no system to ask.
        nav::NavigationSystem first(other);
        ASSERT_TRUE(first.rebuild());
        EXPECT_TRUE(b.isOnNavMesh());
    }
    EXPECT_FALSE(b.isOnNavMesh());
    // The call reports failure as there is no mesh to search, yet the destination is remembered
    // and turns into a path once the second system has built its mesh.
    EXPECT_FALSE(b.setDestination({5, 0, 0}));
    // Created after the agent was enabled, so it has to find agents already present in the world
    // rather than wait for them to be enabled.
    nav::NavigationSystem second(other);
    ASSERT_TRUE(second.rebuild());
    EXPECT_TRUE(b.isOnNavMesh());
    EXPECT_TRUE(b.hasPath()) << "the destination set meanwhile is kept";
    other.frame(0.5f);
    EXPECT_GT(walker.position().x, 0.2f);
}

TEST_F(NavAgent, TimeScaleZeroHoldsEveryAgent) {
    ground();
    bake();
    NavMeshAgent& a = agent({-10, 0, 0});
    NavMeshAgent& b = agent({0, 0, -10});
    a.setDestination({10, 0, 0});
    b.setDestination({0, 0, 10});
    seconds(0.5f);
    world.clock().timeScale = 0;
    const Vec3 pa = a.object().position(), pb = b.object().position();
    seconds(2);
    // Exact equality holds because no game time passes: frames go on running, but none of them may
    // move an agent even slightly.
    EXPECT_EQ(a.object().position(), pa);
    EXPECT_EQ(b.object().position(), pb);
    world.clock().timeScale = 1;
    seconds(0.5f);
    // Both must walk on without a new destination, so holding the clock must not have cost them
    // their paths.
    EXPECT_GT(a.object().position().x, pa.x + 0.5f);
    EXPECT_GT(b.object().position().z, pb.z + 0.5f);
}

TEST_F(NavAgent, DoubleTimeScaleWalksTwiceAsFar) {
    ground({60, 0, 60});
    bake();
    NavMeshAgent& a = agent({-25, 0, 0});
    a.setDestination({25, 0, 0});
    seconds(1);  // up to speed
    float x0 = a.object().position().x;
    seconds(1);
    const float normal = a.object().position().x - x0;
    // The span given to seconds is not scaled, so the same call now covers two seconds of game
    // time and should give twice the distance.
    world.clock().timeScale = 2;
    x0 = a.object().position().x;
    seconds(1);
    const float fast = a.object().position().x - x0;
    EXPECT_NEAR(normal, a.speed, 0.2f);
    EXPECT_NEAR(fast, 2 * normal, 0.3f);
}

struct PassCase {
    const char* name;
    Vec3 startA, goalA, startB, goalB;
};
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }
class NavAgentCrowding : public NavAgent, public ::testing::WithParamInterface<PassCase> {};

TEST_P(NavAgentCrowding, TwoAgentsDoNotEndUpOverlapping) {
    const PassCase c = GetParam();
    ground();
    bake();
    NavMeshAgent& a = agent(c.startA);
    NavMeshAgent& b = agent(c.startB);
    a.setDestination(c.goalA);
    b.setDestination(c.goalB);
    float closest = 1e9f;
    seconds(0.1f);
    // The result is left unchecked because only the spacing is judged here: two agents sent to one
    // point cannot both stand on it. Arrival of the head-on pair has a test of its own below.
    runUntil(
        [&] {
            closest = std::min(closest, flatDistance(a.object().position(), b.object().position()));
            return arrived(a) && arrived(b);
        },
        15);
    seconds(1);
    const float apart = flatDistance(a.object().position(), b.object().position());
    // At rest they must keep nine tenths of their summed radii, while in passing they may squeeze
    // to six tenths. With radii of 0.5 that is 0.9 and 0.6.
    EXPECT_GE(apart, (a.radius + b.radius) * 0.9f);
    EXPECT_GE(closest, (a.radius + b.radius) * 0.6f) << "they ran through each other";
}

INSTANTIATE_TEST_SUITE_P(Pairs, NavAgentCrowding,
                         ::testing::Values(PassCase{"HeadOn", {-8, 0, 0}, {8, 0, 0}, {8, 0, 0}, {-8, 0, 0}},
                                           PassCase{"SameGoal", {-8, 0, 3}, {0, 0, 0}, {8, 0, -3}, {0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavAgent, HeadOnAgentsBothGetWhereTheyWent) {
    ground();
    bake();
    NavMeshAgent& a = agent({-8, 0, 0});
    NavMeshAgent& b = agent({8, 0, 0});
    a.setDestination({8, 0, 0});
    b.setDestination({-8, 0, 0});
    ASSERT_TRUE(runUntil([&] { return arrived(a) && arrived(b); }, 15));
    EXPECT_LT(flatDistance(a.object().position(), {8, 0, 0}), 0.3f);
    EXPECT_LT(flatDistance(b.object().position(), {-8, 0, 0}), 0.3f);
}

TEST_F(NavAgent, ChaserFollowsAMovingTargetWithoutASearchEveryStep) {
    ground({60, 0, 60});
    box({0, 0, 8}, {10, 2, 1});
    bake();
    Object& target = world.createObject("Target");
    target.setPosition({-15, 0, 15});
    auto& m = target.addComponent<Mover>();
    // At 2 units a second for 12 seconds the target goes from x = -15 to about 9, behind the wall
    // as seen from the chaser's start. The chaser's speed of 4 lets it catch up.
    m.velocity = {2, 0, 0};
    m.seconds = 12;
    NavMeshAgent& a = agent({0, 0, 0}, 1.5f, 4.f);
    auto& chase = a.object().addComponent<Chaser>();
    chase.target = target;

    float closestMidway = 1e9f;
    for (int i = 0; i < 8 * 60; ++i) {
        frames(1);
        // Only frames after the first five seconds count, as the two begin about 21 apart and the
        // chaser needs time to close in.
        if (i > 5 * 60) closestMidway = std::min(closestMidway, flatDistance(a.object().position(), target.position()));
    }
    EXPECT_LT(closestMidway, 2.5f) << "the chaser lost the moving target";
    // Waits for the target to stop as well, since the chaser may count as arrived for a moment
    // while the target is still moving.
    ASSERT_TRUE(runUntil([&] { return m.seconds <= 0 && arrived(a); }, 10));
    EXPECT_GT(target.position().x, 8.f);
    EXPECT_LE(flatDistance(a.object().position(), target.position()), 1.5f + 0.1f);
    // Fewer than one search for ten destinations: 600 calls leave room for at most 59 searches.
    EXPECT_LT(nav.stats().pathRequests * 10, static_cast<uint64_t>(chase.calls))
        << nav.stats().pathRequests << " searches for " << chase.calls << " destinations";

    // At its reach of a target that no longer moves it stands and asks for nothing more.
    const uint64_t requests = nav.stats().pathRequests, slides = nav.stats().targetAdjustments;
    const Vec3 standing = a.object().position();
    seconds(2);
    // The chaser goes on setting the same destination every physics step during these two seconds,
    // so an unchanged counter means that repeats cost neither a search nor an adjustment.
    EXPECT_EQ(nav.stats().pathRequests, requests);
    EXPECT_EQ(nav.stats().targetAdjustments, slides);
    EXPECT_LT(glm::distance(a.object().position(), standing), 1e-3f);
    // It starts again when the target walks off.
    m.seconds = 1;
    seconds(2);
    EXPECT_GT(flatDistance(a.object().position(), standing), 1.f);
}

TEST_F(NavAgent, DestinationInsideAnObstacleEndsAtItsEdgeWithoutSearchingAgain) {
    ground();
    box({0, 0, 0}, {4, 3, 4});
    bake();
    Object& target = world.createObject("Inside");
    target.setPosition({0, 0, 0});
    NavMeshAgent& a = agent({-12, 0, 0}, 0.5f);
    a.object().addComponent<Chaser>().target = target;
    ASSERT_TRUE(runUntil([&] { return a.object().getComponent<Chaser>()->calls > 0 && arrived(a); }, 10));
    // The obstacle's near face is at x = -2, so the agent must end between 0.4 and 1.5 in front of
    // it.
    EXPECT_LT(a.object().position().x, -2.4f);
    EXPECT_GT(a.object().position().x, -3.5f);
    const uint64_t requests = nav.stats().pathRequests;
    seconds(2);
    // The destination is still being set every step and still cannot be reached, which must not
    // set off a search each time.
    EXPECT_EQ(nav.stats().pathRequests, requests);
}

TEST_F(NavAgent, WarpMovesOntoTheMeshAndDropsThePath) {
    ground();
    bake();
    NavMeshAgent& a = agent({0, 0, 0});
    a.setDestination({10, 0, 0});
    frames(5);
    // The point lies 2 above the floor; the warp puts the agent on the surface below it, with no
    // frame needed in between.
    EXPECT_TRUE(a.warp({-5, 2, 5}));
    EXPECT_NEAR(a.object().position().x, -5, 0.05f);
    EXPECT_NEAR(a.object().position().y, 0, 0.05f);
    EXPECT_FALSE(a.hasPath());
    EXPECT_FALSE(a.warp({500, 0, 500}));
}

TEST_F(NavAgent, ObjectMovedByOtherCodeIsFollowed) {
    ground();
    bake();
    NavMeshAgent& a = agent({0, 0, 0});
    // Lets the system settle the agent at its own place first, so that the next change of position
    // is plainly one made from outside.
    frames(1);
    a.object().setPosition({1, 0.3f, 0});
    frames(1);
    EXPECT_NEAR(a.object().position().x, 1, 0.05f);
    EXPECT_NEAR(a.object().position().y, 0.3f, 0.05f) << "thrown up, it keeps its height for a moment";
    frames(20);
    EXPECT_NEAR(a.object().position().y, 0, 0.05f) << "it was not put back on the surface";
    // A jump of many units in one frame must be taken over as well, not walked or undone.
    a.object().setPosition({12, 0, -7});
    frames(1);
    EXPECT_NEAR(a.object().position().x, 12, 0.05f);
    a.setDestination({12, 0, 0});
    EXPECT_TRUE(runUntil([&] { return arrived(a); }, 5));
    EXPECT_LT(flatDistance(a.object().position(), {12, 0, 0}), 0.2f);
}

TEST_F(NavAgent, AgentEnabledBeforeTheBakeJoinsWhenItComes) {
    NavMeshAgent& a = agent({2, 0, 2});
    a.setDestination({8, 0, 2});
    EXPECT_FALSE(a.isOnNavMesh());
    // Two frames, so that a message repeated every frame would be counted twice.
    frames(2);
    EXPECT_EQ(logs.count("the scene has no walkable mesh"), 1u) << "said once, not every frame";
    ground();
    bake();
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_TRUE(runUntil([&] { return arrived(a); }, 5)) << "the destination set before the bake was lost";
}

TEST_F(NavAgent, AgentFarFromTheMeshSaysSoAndStands) {
    ground();
    bake();
    NavMeshAgent& a = agent({0, 0, 900});
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_TRUE(logs.containsError("no walkable mesh near"));
    EXPECT_FALSE(a.setDestination({0, 0, 0}));
    seconds(1);
    // An agent without a place on the mesh must be left exactly where it is, not pulled toward the
    // distant floor.
    EXPECT_EQ(a.object().position(), Vec3(0, 0, 900));
}

TEST_F(NavAgent, DestinationFarFromTheMeshIsRefusedOnce) {
    ground();
    bake();
    NavMeshAgent& a = agent({0, 0, 0});
    for (int i = 0; i < 10; ++i) {
        // The same hopeless destination is set anew before each of ten frames, yet the log may
        // mention it only once.
        a.setDestination({0, 0, 900});
        frames(1);
    }
    EXPECT_EQ(logs.count("no walkable mesh near the destination"), 1u);
    EXPECT_FALSE(a.hasPath());
    EXPECT_LT(flatDistance(a.object().position(), {0, 0, 0}), 1e-3f);
}

TEST_F(NavAgent, FieldChangesReachTheCrowd) {
    ground({60, 0, 60});
    bake();
    NavMeshAgent& a = agent({-20, 0, 0}, 0, 2.f);
    a.setDestination({20, 0, 0});
    seconds(2);
    EXPECT_NEAR(glm::length(a.velocity()), 2.f, 0.1f);
    // A plain field, with no call to announce the change, so the system has to pick it up itself.
    // The agent covers at most about 16 of its 40 units in the whole test, so slowing before the
    // goal does not disturb the speeds.
    a.speed = 6;
    seconds(2);
    EXPECT_NEAR(glm::length(a.velocity()), 6.f, 0.1f);
}

TEST_F(NavAgent, ResetPathStandsTheAgentStill) {
    ground();
    bake();
    NavMeshAgent& a = agent({-10, 0, 0});
    a.setDestination({10, 0, 0});
    seconds(1);
    // Unlike setStopped, which keeps the path and holds the agent at once, this drops the path and
    // lets the agent brake.
    a.resetPath();
    EXPECT_FALSE(a.hasPath());
    seconds(1);  // it brakes to a stand
    const Vec3 p = a.object().position();
    seconds(1);
    EXPECT_LT(glm::distance(a.object().position(), p), 1e-3f);
}

TEST_F(NavAgent, DebugViewShowsMeshEdgesAndPaths) {
    ground();
    box({0, 0, 0}, {4, 2, 4});
    bake();
    NavMeshAgent& a = agent({-10, 0, 0});
    a.setDestination({10, 0, 0.5f});
    frames(2);
    DebugDraw& view = DebugDraw::of(world);
    view.setEnabled(true);
    frames(1);
    const std::vector<DebugDraw::Line> lines = view.lines();
    view.setEnabled(false);
    ASSERT_GT(lines.size(), static_cast<size_t>(nav.stats().polygons));
    bool pathFromAgent = false;
    for (const auto& l : lines)
        if (flatDistance(l.a, a.object().position()) < 0.01f && flatDistance(l.b, a.object().position()) > 1.f) pathFromAgent = true;
    EXPECT_TRUE(pathFromAgent) << "no path line starts at the agent";
    frames(1);
    EXPECT_TRUE(view.lines().empty()) << "lines are drawn only while the view is on";
}

class NavAgentSmallCrowd : public NavWorld {
protected:
    // Static because the constructor calls it to make the base class's argument, before this
    // object's own part exists.
    static nav::NavSettings small() {
        nav::NavSettings s;
        // A starting size rather than a limit: the test below puts seven agents into this crowd
        // and expects none to be refused.
        s.maxAgents = 3;
        return s;
    }
    NavAgentSmallCrowd() : NavWorld(small()) {}
};

TEST_F(NavAgentSmallCrowd, TheCrowdGrowsAndNobodyWalkingStopsOrTurns) {
    ground();
    bake();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 3; ++i) agents.push_back(&agent({-10, 0, i * 3.f}));
    // Each agent gets a lane of its own, 3 apart in z, so leaving the lane later means it was
    // disturbed and not that it avoided a neighbour.
    for (NavMeshAgent* a : agents) a->setDestination({10, 0, a->object().position().z});
    seconds(0.5f);
    std::vector<Vec3> before;
    for (NavMeshAgent* a : agents) before.push_back(a->object().position());
    // Four more than the crowd was made for, some while the first ones are on their way.
    for (int i = 3; i < 7; ++i) agents.push_back(&agent({-10, 0, i * 3.f}));
    for (size_t i = 3; i < agents.size(); ++i) agents[i]->setDestination({10, 0, agents[i]->object().position().z});
    frames(1);
    EXPECT_EQ(nav.stats().agentsOnMesh, 7);
    EXPECT_EQ(nav.stats().refusedAgents, 0);
    EXPECT_GE(nav.stats().crowdCapacity, 7);
    EXPECT_EQ(logs.count("the crowd is full"), 0u);
    for (int i = 0; i < 3; ++i) {
        // Still on course: further along x, still in its lane.
        EXPECT_GT(agents[i]->object().position().x, before[i].x) << i;
        // Growing the crowd must carry over each walker's path and motion; an agent that was set
        // up afresh might stop or turn aside here.
        EXPECT_NEAR(agents[i]->object().position().z, before[i].z, 0.5f) << i;
    }
    seconds(8);
    for (NavMeshAgent* a : agents) {
        EXPECT_NEAR(a->object().position().x, 10.f, 0.6f) << a->object().path();
        EXPECT_TRUE(a->isOnNavMesh());
    }
    // A place freed is taken by the next agent enabled, in the grown crowd too.
    agents[0]->setEnabled(false);
    // Two of seven leave and one comes back, which makes the 6 counted at the end.
    agents[6]->setEnabled(false);
    agents[6]->setEnabled(true);
    EXPECT_TRUE(agents[6]->isOnNavMesh());
    EXPECT_EQ(nav.stats().agentsOnMesh, 6);
}

}  // namespace

namespace {

// Whoever sets a stopping distance may rely on it: a chaser that stopped stands within it,
// for reaches of every size (units attack only within their reach).
TEST_F(NavAgent, AChaserStopsWithinItsStoppingDistanceNotJustNearIt) {
    for (const float reach : {1.3f, 2.6f, 12.f}) {
        ground({40, 0, 40});
        bake();
        Object& target = world.createObject("Target");
        target.setPosition({15, 0, 0});
        NavMeshAgent& a = agent({-15, 0, 0}, reach);
        a.object().addComponent<Chaser>().target = target;
        ASSERT_TRUE(runUntil([&] { return a.object().getComponent<Chaser>()->calls > 0 && arrived(a); }, 20))
            << "reach " << reach;
        // No slack is added to the reach here, unlike in the tests above, as a unit standing
        // slightly outside it could not attack.
        EXPECT_LE(glm::distance(a.object().position(), target.position()), reach) << "reach " << reach;
        // Clears the ground, target and agent of this round, so that the next reach is tried in an
        // empty scene.
        world.unloadScene();
    }
}

// A target that steps back by less than the arrival tolerance still takes the chaser
// back within its stopping distance, so two fighters never stand just out of each
// other's reach, each counting itself arrived.
TEST_F(NavAgent, AChaserWhoseTargetSteppedJustOutOfReachClosesIn) {
    ground({40, 0, 40});
    bake();
    Object& target = world.createObject("Target");
    target.setPosition({5, 0, 0});
    const float reach = 1.4f;
    NavMeshAgent& a = agent({-5, 0, 0}, reach);
    a.object().addComponent<Chaser>().target = target;
    ASSERT_TRUE(runUntil([&] { return a.object().getComponent<Chaser>()->calls > 0 && arrived(a); }, 20));
    const Vec3 away = glm::normalize(target.position() - a.object().position());
    // Places the target 1.46 from the agent, 0.06 beyond its reach of 1.4, in the direction it
    // already stood. Staying put would leave the agent counted as arrived but out of reach.
    target.setPosition(a.object().position() + away * (reach + 0.06f));
    seconds(2);
    EXPECT_TRUE(arrived(a));
    EXPECT_LE(glm::distance(a.object().position(), target.position()), reach);
}

}  // namespace
