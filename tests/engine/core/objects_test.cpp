// Scene objects: hierarchy, transforms, finding, handles and destruction.
#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

// Each test builds a small tree of objects in the fixture's world, changes it through the objects
// or the world, and compares what poses, searches, handles and version counters then report.
// Values the engine keeps between calls, such as world matrices and tag counts, are checked
// against ones worked out afresh, so a missed update shows as a difference. A plain destroy is
// only queued, and world.frame carries it out; tests that look at handles or surviving names
// therefore run a frame first, while counts and the layout version must react already at the call.
class Objects : public testing_support::WorldTest {};

// The tolerance is absolute and per component, so it has to suit the size of the values: the
// default is meant for positions, and angles in degrees pass a wider one.
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(Objects, WorldPoseComposesThroughParents) {
    Object& p = world.createObject("p");
    p.setPosition({10, 0, 0});
    p.setEulerAngles({0, 90, 0});
    p.setLocalScale({2, 2, 2});
    Object& c = world.createObject("c", &p);
    // Scale, turn and move apply in that order: (0,0,1) doubled is (0,0,2), the parent's turn
    // makes it (2,0,0), and its position adds up to (12,0,0).
    c.setLocalPosition({0, 0, 1});
    // Turning 90 degrees about up takes forward (+z) to right (+x).
    expectNear(c.position(), {12, 0, 0});
    expectNear(p.forward(), {1, 0, 0});
    // Setting a world position has to run the parent's pose backwards. The offset from the parent
    // is (0,5,0), which a turn about up leaves alone, and dividing by the scale of 2 gives a local
    // height of 2.5.
    c.setPosition({10, 5, 0});
    expectNear(c.localPosition(), {0, 2.5f, 0});
    c.setParent(nullptr);  // keeps the world pose
    expectNear(c.position(), {10, 5, 0});
    // The child was never turned itself, so these 90 degrees are the parent's, which detaching had
    // to write into the child's own rotation.
    expectNear(c.eulerAngles(), {0, 90, 0}, 1e-3f);
}

// World matrices are kept between reads and made again only when the object or a parent
// moved since. Every step below is followed by reads of the leaf and the middle object,
// checked against matrices composed afresh from the local poses; the pose version must
// move exactly when something along the chain changed.
TEST_F(Objects, WorldMatricesAndPoseVersionsFollowEveryChangeAlongTheChain) {
    Object& root = world.createObject("root");
    Object& mid = world.createObject("mid", &root);
    Object& leaf = world.createObject("leaf", &mid);
    Object& other = world.createObject("other");
    // Brings back the chain root, mid, leaf with other standing apart, because the steps below
    // re-parent mid and leaf and every pass has to start from the same hierarchy.
    auto stand = [&] {
        mid.setParent(&root, false);
        leaf.setParent(&mid, false);
        root.setPosition({0, 0, 0});
        root.setEulerAngles({0, 0, 0});
        other.setPosition({0, 0, -7});
        other.setEulerAngles({0, 30, 0});
        mid.setLocalPosition({0, 1, 0});
        mid.setLocalScale({1, 1, 1});
        leaf.setLocalPosition({1, 0, 0});
    };

    // Walks from the object up to its root and multiplies each ancestor's move, turn and scale on
    // the left, ending with root * mid * leaf. It reads local values only, so a stale kept matrix
    // cannot leak into the expected result.
    auto fresh = [](const Object& o) {
        Mat4 m(1);
        for (const Object* a = &o; a; a = a->parent())
            m = glm::translate(Mat4(1), a->localPosition()) * glm::mat4_cast(a->localRotation()) *
                glm::scale(Mat4(1), a->localScale()) * m;
        return m;
    };
    // One change to the chain; leafMoves says whether the leaf's pose version must differ
    // afterwards.
    struct Step {
        const char* what;
        std::function<void()> run;
        bool leafMoves;
    };
    // The steps build on each other, so their order matters. Moving the old root leaves the leaf
    // alone only because mid has just gone under other, and moving other no longer counts once the
    // leaf is detached. Writing an equal position must not move the version, whereas detaching the
    // leaf must, although it stays where it stands.
    const std::vector<Step> steps = {
        {"the root moves", [&] { root.setPosition({5, 0, 0}); }, true},
        {"the root turns", [&] { root.setEulerAngles({0, 90, 0}); }, true},
        {"the middle grows", [&] { mid.setLocalScale({2, 2, 2}); }, true},
        {"the leaf moves itself", [&] { leaf.setLocalPosition({0, 0, 3}); }, true},
        {"nothing happens", [] {}, false},
        {"the root is set where it is", [&] { root.setPosition(root.position()); }, false},
        {"the root moves twice", [&] { root.setPosition({1, 2, 3}); root.setPosition({4, 5, 6}); }, true},
        {"the middle goes under another root", [&] { mid.setParent(&other, false); }, true},
        {"the new root moves", [&] { other.setPosition({9, 9, 9}); }, true},
        {"the old root moves", [&] { root.setPosition({-3, 0, 0}); }, false},
        {"the leaf becomes a root where it stands", [&] { leaf.setParent(nullptr, true); }, true},
        {"its old parent moves", [&] { other.setPosition({0, 0, 0}); }, false},
        {"it goes back under the middle", [&] { leaf.setParent(&mid, false); }, true},
    };
    for (int readFirst = 0; readFirst < 2; ++readFirst) {
        // Read before every step, or only after it (then the leaf's matrix is often stale
        // when its parents move, as with parts no one draws).
        stand();
        // Taken after the reset, so that the changes made by stand() are not credited to the first
        // step.
        uint64_t seen = leaf.poseVersion();
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(step.what) + (readFirst ? ", read before" : ", not read before"));
            if (readFirst) (void)leaf.localToWorld();
            step.run();
            // Only a difference is asked for, not a step of one: the root moving twice may raise
            // the version once or twice.
            EXPECT_EQ(leaf.poseVersion() != seen, step.leafMoves);
            seen = leaf.poseVersion();
            for (const Object* o : {&leaf, &mid}) {
                const Mat4 want = fresh(*o), got = o->localToWorld();
                // glm matrices are indexed by column first, then row.
                for (int c = 0; c < 4; ++c)
                    for (int r = 0; r < 4; ++r) EXPECT_NEAR(got[c][r], want[c][r], 1e-4f) << o->name();
            }
        }
    }
}

TEST_F(Objects, EulerAnglesRoundTripInRange) {
    const Vec3 cases[] = {{0, 0, 0}, {30, 45, 60}, {350, 10, 0}, {0, 270, 0}, {10, 200, 300}};
    for (const Vec3& e : cases) {
        // Several triples of angles can describe one rotation, so the angles that come back are
        // not compared with the ones put in; both are turned into quaternions and those are
        // compared.
        const Vec3 back = eulerFromQuat(quatFromEuler(e));
        const Quat a = quatFromEuler(e), b = quatFromEuler(back);
        // A unit quaternion and its negative are the same rotation, so a dot product of either 1
        // or -1 means a match.
        EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.f, 1e-5f) << e.x << "," << e.y << "," << e.z;
        for (int i = 0; i < 3; ++i) {
            // The range is half open: a full turn has to come back as 0, not as 360.
            EXPECT_GE(back[i], 0.f);
            EXPECT_LT(back[i], 360.f);
        }
    }
}

TEST_F(Objects, TagFindingReturnsOnlyActiveInSceneOrder) {
    Object& a = world.createObject("a");
    Object& b = world.createObject("b");
    Object& c = world.createObject("c");
    Object& d = world.createObject("d", &b);
    // Tagged in an order unlike that of creation, so a result listed by time of tagging would fail
    // below.
    for (Object* o : {&c, &a, &d, &b}) o->setTag("Knight");
    b.setActive(false);  // hides b and its child d
    auto found = world.findWithTag("Knight");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], &a);
    EXPECT_EQ(found[1], &c);
    EXPECT_EQ(world.countWithTag("Knight"), 2u);
    b.setActive(true);
    found = world.findWithTag("Knight");
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[1], &b);
    // d is last although its parent b is second: the order expected is that of creation, a, b, c,
    // d, and not a walk down the hierarchy, which would give a, b, d, c.
    EXPECT_EQ(found[3], &d);
    a.setTag("Enemy");
    EXPECT_EQ(world.countWithTag("Knight"), 3u);
    EXPECT_EQ(world.findOneWithTag("Enemy"), &a);
}

TEST_F(Objects, TagIndexKeepsSceneOrderThroughRemovalsAndRetags) {
    // These are plain pointers. Once the frame below has run, only entries 3, 7 and 9 still point
    // at live objects, and the others must not be followed.
    std::vector<Object*> all;
    for (int i = 0; i < 10; ++i) {
        all.push_back(&world.createObject("u" + std::to_string(i)));
        all.back()->setTag("Enemy");
    }
    for (int i : {0, 1, 2, 4, 5, 6, 8}) world.destroy(*all[i]);
    world.frame(0.02f);  // most of the index is holes now, and gets compacted
    all[9]->setTag("Knight");
    all[9]->setTag("Enemy");  // back in its old place, after 3 and 7
    std::vector<std::string> names;
    for (Object* o : world.findWithTag("Enemy")) names.push_back(o->name());
    EXPECT_EQ(names, (std::vector<std::string>{"u3", "u7", "u9"}));
    EXPECT_EQ(world.countWithTag("Enemy"), 3u);
    EXPECT_EQ(world.findOneWithTag("Enemy"), all[3]);
}

// The count of a tag is kept as things change rather than counted when asked: after every
// kind of change it must still be what finding them all returns.
TEST_F(Objects, TagCountsFollowEveryChangeOfActivityTagAndLife) {
    // Compares the kept count with a full search for both tags. The two could still be wrong in
    // the same way, which is why exact numbers are asserted at several points as well.
    auto expectInStep = [&](const char* after) {
        for (const char* tag : {"Knight", "Enemy"})
            EXPECT_EQ(world.countWithTag(tag), world.findWithTag(tag).size()) << tag << " after " << after;
    };
    Object& camp = world.createObject("camp");
    camp.setActive(false);
    Object& a = world.createObject("a");
    Object& b = world.createObject("b", &camp);  // under an inactive parent
    Object& c = world.createObject("c", &b);
    // Only a counts at this point: b and c carry the tag too, but camp above them is inactive.
    for (Object* o : {&a, &b, &c}) o->setTag("Knight");
    expectInStep("tagging under an inactive parent");
    EXPECT_EQ(world.countWithTag("Knight"), 1u);
    camp.setActive(true);
    expectInStep("the parent switched on");
    EXPECT_EQ(world.countWithTag("Knight"), 3u);
    b.setActive(false);
    expectInStep("a middle object switched off");
    // While hidden, c is in neither count. It must come back under its new tag, leaving a and b as
    // knights and c as the one enemy.
    c.setTag("Enemy");  // re-tagged while hidden
    b.setActive(true);
    expectInStep("re-tagged while hidden, then shown");
    EXPECT_EQ(world.countWithTag("Enemy"), 1u);
    c.setTag("Enemy");  // the same tag again
    expectInStep("the same tag set again");

    Object& late = world.createObject("late", &camp);  // a new child of a live parent
    late.setTag("Enemy");
    // The count falls as soon as the destruction is queued, before any frame: of a and b only b is
    // left.
    world.destroy(a);
    expectInStep("a destruction queued");
    EXPECT_EQ(world.countWithTag("Knight"), 1u);
    // This delay never runs out. The parent goes at the end of the next frame and takes late with
    // it, so the enemy count is 0 long before a second has passed.
    world.destroy(late, 1.f);
    world.destroy(camp);  // its children go at the end of the frame
    expectInStep("the parent's destruction queued");
    world.frame(0.02f);
    expectInStep("the frame's destructions");
    EXPECT_EQ(world.countWithTag("Knight"), 0u);
    EXPECT_EQ(world.countWithTag("Enemy"), 0u);

    Object& d = world.createObject("d");
    d.setTag("Enemy");
    // Unlike a destruction without delay, a timed one leaves the object counted until it is due:
    // after 0.3 s it still is, after 0.6 s the 0.5 s are over.
    world.destroy(d, 0.5f);
    world.frame(0.3f);
    expectInStep("a timed destruction not due yet");
    EXPECT_EQ(world.countWithTag("Enemy"), 1u);
    world.frame(0.3f);
    expectInStep("a timed destruction done");
    EXPECT_EQ(world.countWithTag("Enemy"), 0u);
}

TEST_F(Objects, FindByNameAndPathAndChild) {
    Object& canvas = world.createObject("Canvas");
    Object& panel = world.createObject("Panel", &canvas);
    Object& button = world.createObject("Button", &panel);
    // A bare name is found at any depth, while a name with slashes is followed from a root
    // downwards.
    EXPECT_EQ(world.find("Button"), &button);
    EXPECT_EQ(world.find("Canvas/Panel/Button"), &button);
    EXPECT_EQ(canvas.findChild("Panel/Button"), &button);
    EXPECT_EQ(canvas.findChild("Button"), nullptr);  // not a direct child
    EXPECT_EQ(canvas.findDescendant("Button"), &button);
    panel.setActive(false);
    EXPECT_EQ(world.find("Button"), nullptr);  // finding by name sees active objects only
    // Unlike find, a search by path also reaches objects that are hidden by an inactive parent.
    EXPECT_EQ(world.findByPath("Canvas/Panel/Button"), &button);
}

TEST_F(Objects, HandlesEmptyAfterEndOfFrameAndDelayedDestroyWaitsGameTime) {
    Object& a = world.createObject("a");
    Object& b = world.createObject("b");
    Object& child = world.createObject("child", &a);
    Handle<Object> ha(a), hb(b), hc(child);
    world.destroy(a);
    world.destroy(b, 1.0f);
    world.frame(0.1f);
    EXPECT_FALSE(ha);
    EXPECT_FALSE(hc);  // children go with their parent
    EXPECT_TRUE(hb);
    world.clock().timeScale = 0;
    frames(120);
    EXPECT_TRUE(hb);  // paused game time holds the delay
    world.clock().timeScale = 1;
    // The 0.1 s from before the pause still counts: with 60 frames of 1/60 s it makes about 1.1 s,
    // past the delay of 1 s.
    frames(60);
    EXPECT_FALSE(hb);
}

TEST_F(Objects, HandleSlotReuseDoesNotRevive) {
    Handle<Object> old;
    {
        Object& a = world.createObject("a");
        old = a;
        world.destroy(a);
        world.frame(0.02f);
    }
    // The new object may take over the place of the destroyed one. A plain pointer could not tell
    // the two apart, but the old handle must stay empty instead of leading to the newcomer.
    Object& fresh = world.createObject("fresh");
    EXPECT_FALSE(old);
    EXPECT_NE(old.get(), &fresh);
}

TEST_F(Objects, HandlesTakenOffLineNameTheirTargetInTheWorldThatAdoptsIt) {
    // A tree built off-line, as a template copy is: its parts name each other before any
    // world has them.
    auto root = std::make_unique<Object>("Unit");
    Object& unit = *root;
    Object& part = root->adoptChild(std::make_unique<Object>("Arm"));
    struct Part : Component {};
    Part& comp = part.addComponent<Part>();
    const Handle<Object> rootBefore(*root), partBefore(part);
    const Handle<Component> compBefore(comp);
    for (const HandlePool::Id id : {rootBefore.id(), partBefore.id(), compBefore.id()}) EXPECT_EQ(WorldNumber{id.world}, 0u);
    EXPECT_EQ(rootBefore.world(), nullptr);

    world.adopt(std::move(root));
    Part& late = part.addComponent<Part>();  // attached once the object is live
    struct Case {
        const char* what;
        HandlePool::Id id;
        Tracked* target;
    };
    const Case cases[] = {
        {"root taken off-line", rootBefore.id(), &unit},
        {"child taken off-line", partBefore.id(), &part},
        {"component taken off-line", compBefore.id(), &comp},
        {"component attached in the world", Handle<Component>(late).id(), &late},
    };
    for (const auto& [what, id, target] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(HandlePool::lookup(id), target);
        EXPECT_EQ(target->worldNumber(), world.number());
        EXPECT_EQ(HandlePool::worldOf(id), world.number());
        // The id taken now carries the world and still names the same thing.
        EXPECT_EQ(WorldNumber{target->handleId().world}, world.number());
        EXPECT_EQ(target->handleId(), id);
        // The same slot and generation under another world's number names nothing.
        HandlePool::Id forged = id;
        forged.world = world.number() % kMaxWorlds + 1;
        EXPECT_EQ(HandlePool::lookup(forged), nullptr);
    }
    EXPECT_EQ(partBefore.world(), &world);
    EXPECT_EQ(Handle<Object>(part), partBefore);
}

TEST_F(Objects, SurvivorsStayAcrossUnload) {
    Object& keep = world.createObject("keep");
    keep.keepAcrossScenes();
    Object& go = world.createObject("go");
    Handle<Object> hk(keep), hg(go);
    // Unloading acts at once, as the handles are checked without a frame in between.
    world.unloadScene();
    EXPECT_TRUE(hk);
    EXPECT_FALSE(hg);
}

TEST_F(Objects, FindObjectOfTypeSkipsInactive) {
    struct Marker : Component {};
    Object& a = world.createObject("a");
    a.addComponent<Marker>();
    // The inactive marker is the older one, so a search that ignored activity would meet it first
    // and return the wrong component.
    a.setActive(false);
    Object& b = world.createObject("b");
    auto& mb = b.addComponent<Marker>();
    EXPECT_EQ(world.findObjectOfType<Marker>(), &mb);
    EXPECT_EQ(world.findObjectsOfType<Marker>(true).size(), 2u);
}

}  // namespace

namespace {

TEST_F(Objects, ManyRootsDestroyedTogetherLeaveTheRestInOrder) {
    std::vector<Handle<Object>> all;
    for (int i = 0; i < 8; ++i) all.emplace_back(world.createObject("r" + std::to_string(i)));
    Object& child = world.createObject("child", all[2].get());
    // The four destructions are queued out of order and mix a child with roots, so taking them out
    // in one frame must neither shift the wrong entries nor disturb the order of those that stay.
    world.destroy(*all[6]);
    world.destroy(child);
    world.destroy(*all[1]);
    world.destroy(*all[3]);
    world.frame(0.02f);
    std::vector<std::string> names;
    for (auto& r : world.roots()) names.push_back(r->name());
    EXPECT_EQ(names, (std::vector<std::string>{"r0", "r2", "r4", "r5", "r7"}));
    EXPECT_EQ(all[2]->childCount(), 0u);
    for (int i : {1, 3, 6}) EXPECT_TRUE(all[i].empty()) << i;
}

// The layout version moves with what a spatial index of tagged roots depends on, and not
// with what it does not (turning in place, children moving under their parent).
TEST_F(Objects, LayoutVersionFollowsMovesAndMembershipNotTurns) {
    Object& a = world.createObject("a");
    Object& b = world.createObject("b", &a);
    struct Case {
        const char* what;
        std::function<void()> change;
        bool moves;
    };
    // Run in order on the same two objects. Putting the root where it is changes nothing only
    // because the case before left it at (0,0,2), and b counts as a child until it is re-parented.
    // The last case must show at the call itself, since no frame is run.
    const std::vector<Case> cases = {
        {"root turned", [&] { a.setLocalRotation(quatFromEuler({0, 30, 0})); }, false},
        {"child moved", [&] { b.setLocalPosition({1, 0, 0}); }, false},
        {"root moved", [&] { a.setPosition({0, 0, 2}); }, true},
        {"root put where it is", [&] { a.setPosition({0, 0, 2}); }, false},
        {"re-tagged", [&] { a.setTag("Enemy"); }, true},
        {"switched off", [&] { a.setActive(false); }, true},
        {"switched on", [&] { a.setActive(true); }, true},
        {"re-parented", [&] { b.setParent(nullptr); }, true},
        {"created", [&] { world.createObject("c"); }, true},
        {"queued for destruction", [&] { world.destroy(b); }, true},
    };
    for (const Case& c : cases) {
        const uint64_t before = world.layoutVersion();
        c.change();
        EXPECT_EQ(world.layoutVersion() != before, c.moves) << c.what;
    }
}

// Component look-ups: a final type is found by its exact type, a base type by any type
// derived from it; inactive parts are searched only when asked.
class Marker final : public Component {};
class Shape : public Component {};
class Round final : public Shape {};
class Square : public Shape {};

TEST_F(Objects, ComponentLookUpsFindExactFinalTypesAndEveryKindOfABaseType) {
    Object& root = world.createObject("root");
    Object& a = world.createObject("a", &root);
    Object& b = world.createObject("b", &root);
    Object& hidden = world.createObject("hidden", &b);
    Square& square = root.addComponent<Square>();
    Round& round = a.addComponent<Round>();
    Marker& first = a.addComponent<Marker>();
    Marker& last = b.addComponent<Marker>();
    Marker& unseen = hidden.addComponent<Marker>();
    hidden.setActive(false);

    EXPECT_EQ(root.getComponent<Marker>(), nullptr);
    EXPECT_EQ(root.getComponent<Round>(), nullptr) << "a square is no round, though both are shapes";
    EXPECT_EQ(root.getComponent<Shape>(), &square);
    EXPECT_EQ(a.getComponent<Shape>(), &round);
    EXPECT_EQ(a.getComponent<Round>(), &round);
    EXPECT_EQ(a.getComponent<Marker>(), &first);
    EXPECT_EQ(b.getComponent<Marker>(), &last);
    EXPECT_EQ(root.getComponentsInChildren<Marker>(), (std::vector<Marker*>{&first, &last}));
    EXPECT_EQ(root.getComponentsInChildren<Marker>(true), (std::vector<Marker*>{&first, &last, &unseen}));
    EXPECT_EQ(root.getComponentsInChildren<Shape>(), (std::vector<Shape*>{&square, &round}));
    EXPECT_EQ(root.getComponentInChildren<Round>(), &round);
}

}  // namespace
