// Every ranged unit hits a standing enemy at every distance from point-blank range out to
// its full reach: the launch force, the projectile's mass and the reach agree.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/content/content.h"
#include "engine/physics/physics.h"
#include "game/battle/Archer.h"
#include "game/battle/Unit.h"
#include "game/campaign/CharacterPlacement.h"
#include "tests/support/battle_world.h"

using namespace Vexhold;
using engine::Object;
using engine::Vec3;

namespace {

class ArrowReach : public testing_support::BattleWorld {
protected:
    ArrowReach() {
        ground();
        placement = &world.createObject("CharacterPlacement").addComponent<CharacterPlacement>();
    }
    Object& make(const std::string& path, Vec3 at) {
        Object& u = engine::instantiate(*engine::content().load<engine::Template>(path), at, engine::Quat(1, 0, 0, 0));
        placement->disableUnit(&u);
        return u;
    }
    // One shot of `shooterPath` at a frozen `targetPath` standing `distance` away; the
    // damage it dealt.
    float shoot(const std::string& shooterPath, const std::string& targetPath, float distance) {
        Object& shooter = make(shooterPath, {0, 0, 0});
        Object& target = make(targetPath, {distance, 0, 0});
        target.getComponent<engine::Collider>()->setEnabled(true);  // stands there, takes the arrow
        Unit& su = *shooter.getComponent<Unit>();
        su.currentTarget = target;
        shooter.lookAt({distance, 0, 0});
        step();
        const float before = target.getComponent<Unit>()->lives;
        if (auto* ek = shooter.getComponent<Archer_Ek>()) {
            ek->Ek_Shoot();
        } else {
            Archer& a = *shooter.getComponent<Archer>();
            Object* arrow = spawnArrow(shooter, a.arrow, a.arrowSpawner.get());
            if (arrow) launchArrow(shooter, *arrow, target.position(), 1);
        }
        for (int i = 0; i < 150; ++i) step();  // three seconds: long after any arrow landed
        const float dealt = before - target.getComponent<Unit>()->lives;
        world.destroy(shooter);
        world.destroy(target);
        step();
        return dealt;
    }
    CharacterPlacement* placement = nullptr;
};

TEST_F(ArrowReach, EveryShooterHitsAStandingTargetAtEveryDistanceUpToItsReach) {
    struct Shooter {
        const char* path;
        const char* targetFolder;
    };
    const Shooter shooters[] = {{"Knights/Archer", "Enemies"},
                                {"Knights/Crossbowman", "Enemies"},
                                {"Enemies/Archer", "Knights"},
                                {"Enemies/Crossbowman", "Knights"}};
    // The smallest and the largest body on the field.
    const char* targets[] = {"Militia", "Giant"};
    for (const Shooter& s : shooters) {
        auto tpl = engine::content().load<engine::Template>(s.path);
        ASSERT_TRUE(tpl);
        const float reach = tpl->root->getComponent<engine::NavMeshAgent>()->stoppingDistance;
        ASSERT_GT(reach, 4);
        const float damage = tpl->root->getComponent<Unit>()->damage;
        std::vector<float> distances = {0.9f};
        for (float d = 1; d < reach; d += 1) distances.push_back(d);
        distances.push_back(reach);
        for (const char* t : targets)
            for (float d : distances)
                EXPECT_FLOAT_EQ(shoot(s.path, fmt::format("{}/{}", s.targetFolder, t), d), damage)
                    << s.path << " at a " << t << " " << d << " m away";
    }
}

}  // namespace
