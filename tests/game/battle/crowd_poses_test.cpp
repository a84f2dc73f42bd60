// A dense battle of heavy hitters: every living unit stays upright, on the ground within
// moments of a knock, inside the walk area, on the walkable mesh, and never on another's head.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <map>

#include "engine/content/content.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "game/battle/Unit.h"
#include "game/battle/WalkArea.h"
#include "game/campaign/CharacterPlacement.h"
#include "tests/support/battle_world.h"

using namespace Vexhold;
using engine::Object;
using engine::Vec3;

namespace {

// Sets two equal armies of 18 against each other on a walkable field and lets them fight for up to
// 40 seconds of game time. The constructor prepares ground, walk area and navigation mesh, army()
// places the units switched off, and the test enables them once both sides stand. After each step
// the living units are checked one by one, and the first failure ends the run. Counters then
// confirm that enough knocks and checks took place for the result to mean something.
class CrowdPoses : public testing_support::BattleWorld {
protected:
    CrowdPoses() {
        Object& g = ground();
        // The ground is off while navStatic changes, so its collider comes back on with the flag
        // already set, before the rebuild below.
        g.setActive(false);
        g.getComponent<engine::BoxCollider>()->navStatic = true;
        g.setActive(true);
        auto& area = world.createObject("WalkArea").addComponent<WalkArea>();
        area.center = {0, 0, 0};
        area.area = kArea;
        nav = std::make_unique<engine::nav::NavigationSystem>(world);
        nav->rebuild();
        placement = &world.createObject("CharacterPlacement").addComponent<CharacterPlacement>();
    }
    void army(const char* folder, const std::vector<const char*>& kinds, float x0, float dir) {
        int i = 0;
        for (const char* kind : kinds) {
            // Six units to a rank, 1.6 m apart, with further ranks stepping away from the other
            // army. With x0 = 2 and dir = 1, unit 7 is in rank 1, file 1, at x = 3.6 and z = -2.4.
            const Vec3 at{x0 + dir * 1.6f * static_cast<float>(i / 6), 0, -4.f + 1.6f * static_cast<float>(i % 6)};
            Object& u = engine::instantiate(*engine::content().load<engine::Template>(fmt::format("{}/{}", folder, kind)), at,
                                            engine::quatFromEuler({0, dir > 0 ? 90.f : -90.f, 0}));
            placement->disableUnit(&u);
            units.emplace_back(u);
            ++i;
        }
    }
    // Full extents, not half: the position checks divide by two, giving 20 m either way in x and
    // 15 m in z.
    static constexpr Vec3 kArea{40, 20, 30};
    std::unique_ptr<engine::nav::NavigationSystem> nav;
    CharacterPlacement* placement = nullptr;
    // Handles rather than pointers, because units are destroyed during the battle and get() then
    // gives null.
    std::vector<engine::Handle<Object>> units;
};

TEST_F(CrowdPoses, EveryLivingUnitStandsUprightOnTheGroundInsideTheAreaAndAlone) {
    const std::vector<const char*> side = {"Giant", "Giant", "Giant", "Knight", "Knight", "Knight", "Giant", "Knight",
                                           "Swordsman", "Militia", "Spearman", "Militia", "Giant", "Knight", "Militia",
                                           "Swordsman", "Militia", "Militia"};
    army("Knights", side, 2, 1);
    army("Enemies", side, -2, -1);
    for (auto& h : units) placement->enableUnit(h.get());

    std::map<const Object*, float> airborne;  // seconds each unit has been off the ground
    int knocked = 0, checks = 0;
    for (int stepNo = 0; stepNo < 50 * 40; ++stepNo) {
        step();
        std::vector<Object*> alive;
        for (auto& h : units)
            if (Object* o = h.get(); o && !o->getComponent<Unit>()->dead) alive.push_back(o);
        // With fewer than four left there is no crowd to test.
        if (alive.size() < 4) break;
        for (Object* o : alive) {
            const std::string who = fmt::format("{} at step {}", o->name(), stepNo);
            const Vec3 p = o->position();
            // Rounding can push the dot product just past 1, where acos gives NaN and an upright
            // unit would fail the check.
            const float tilt = glm::degrees(std::acos(std::clamp(glm::dot(o->up(), Vec3(0, 1, 0)), -1.f, 1.f)));
            EXPECT_LT(tilt, 20) << who;
            EXPECT_LT(p.y, 8) << who << " flew up to " << p.y;
            EXPECT_LE(std::abs(p.x), kArea.x / 2) << who;
            EXPECT_LE(std::abs(p.z), kArea.z / 2) << who;
            // A unit seen for the first time starts at zero, which counts as on the ground.
            float& air = airborne[o];
            if (p.y > 0.25f) {
                // Zero air time means the unit was down at the last step, so a whole flight counts
                // as one knock.
                if (air == 0) ++knocked;
                air += 0.02f;
            } else {
                air = 0;
                // Steps 0 to 2 are excused, as the agents have only just been enabled.
                if (stepNo > 2) {
                    EXPECT_TRUE(o->getComponent<engine::NavMeshAgent>()->isOnNavMesh()) << who;
                }
            }
            EXPECT_LT(air, 3) << who << " has not come down";
            for (Object* other : alive) {
                if (other == o) continue;
                const Vec3 q = other->position();
                const float flat = std::hypot(p.x - q.x, p.z - q.z);
                // Each pair comes up in both orders, so testing for the higher unit alone is
                // enough.
                EXPECT_FALSE(flat < 0.6f && p.y - q.y > 0.8f) << who << " stands on " << other->name();
            }
            ++checks;
            // Stops at the first bad unit, since the same fault would repeat over later steps, and
            // prints the warnings and errors logged so far.
            if (HasFailure()) {
                for (auto& l : logs.lines) if (l.level != engine::log::Level::Info) std::printf("LOG %s\n", l.text.c_str());
                return;
            }
        }
    }
    EXPECT_GT(knocked, 3) << "the battle knocked too few units up to test the landing";
    // With all 36 units alive this takes 28 steps, so a battle that collapses at once cannot pass.
    EXPECT_GT(checks, 1000);
}

}  // namespace
