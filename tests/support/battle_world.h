#pragma once
// A world with the battle services (physics, animation) and every game type registered,
// reading the game's own content.
#include "engine/anim/animation_system.h"
#include "engine/modules/modules.h"
#include "engine/content/content.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "game/register_types.h"
#include "tests/support/temp_prefs.h"
#include "tests/support/test_world.h"

namespace testing_support {

class BattleWorld : public WorldTest {
protected:
    BattleWorld() {
        engine::registerEngineTypes();
        Vexhold::registerAllTypes();
        engine::content().setRoot(VEXHOLD_TEST_CONTENT_DIR);
        engine::physics::ensurePhysics(world);
        engine::anim::ensureAnimation(world);
    }
    // One frame that holds exactly one physics step.
    void step() { world.frame(engine::Clock::fixedDelta); }
    // A flat static ground of the given half size, its top at y = 0.
    engine::Object& ground(float half = 60) {
        engine::Object& g = world.createObject("Battle ground");
        g.setActive(false);  // shape first, then into the physics world
        g.setTag("Battle ground");
        g.setLayer(8);
        auto& box = g.addComponent<engine::BoxCollider>();
        box.setCenter({0, -0.5f, 0});
        box.setSize({2 * half, 1, 2 * half});
        g.setActive(true);
        return g;
    }
    TempPrefs prefs;
};

}  // namespace testing_support
