// What the player sees of a battle: the camera frames both armies whatever their size, and
// a hurt unit's bar stands above it, square to the screen and wide enough to read.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/content/content.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "game/battle/BattleFraming.h"
#include "game/battle/Unit.h"
#include "game/campaign/CharacterPlacement.h"
#include "tests/support/battle_world.h"

using namespace Vexhold;
using engine::Object;
using engine::Vec3;

namespace {

class BattleView : public testing_support::BattleWorld {
protected:
    BattleView() {
        ground(200);
        Object& c = world.createObject("Main Camera");
        c.setTag("MainCamera");
        c.setPosition({0, 19, -29});
        c.setRotation(engine::quatFromEuler({34, 0, 0}));
        cam = &c.addComponent<engine::Camera>();
        cam->fieldOfView = 50;
        framing = &c.addComponent<BattleFraming>();
    }
    // A g x g formation of each side, 2 m apart, the Enemy one around x = -20 and the Knight one around x = +20.
    void armies(int g) {
        for (const char* side : {"Enemy", "Knight"})
            for (int i = 0; i < g * g; ++i) {
                Object& o = world.createObject(side);
                o.setTag(side);
                const float x0 = side[0] == 'E' ? -20.f : 20.f;
                o.setPosition({x0 + 2.f * static_cast<float>(i / g - g / 2), 0, 2.f * static_cast<float>(i % g - g / 2)});
            }
    }
    engine::Camera* cam = nullptr;
    BattleFraming* framing = nullptr;
};

TEST_F(BattleView, TheCameraFramesBothArmiesAsLargeAsTheScreenAllowsForEveryFormationSize) {
    for (int g : {1, 3, 6, 10, 12}) {
        for (const char* side : {"Enemy", "Knight"})
            for (Object* o : world.findWithTag(side)) world.destroy(*o);
        step();
        armies(g);
        ASSERT_TRUE(framing->frameArmies());
        const engine::Vec2 screen = engine::Camera::screenSize();
        float widest = 0;
        for (const char* side : {"Enemy", "Knight"})
            for (Object* o : world.findWithTag(side))
                for (float h : {0.f, framing->unitHeight}) {
                    const Vec3 s = cam->worldToScreenPoint(o->position() + Vec3(0, h, 0));
                    ASSERT_GT(s.z, 0) << "formation " << g;
                    const float nx = s.x / screen.x * 2 - 1, ny = s.y / screen.y * 2 - 1;
                    EXPECT_LE(std::abs(nx), 1 - framing->margin + 1e-3f) << "formation " << g;
                    EXPECT_LE(std::abs(ny), 1 - framing->margin + 1e-3f) << "formation " << g;
                    widest = std::max({widest, std::abs(nx), std::abs(ny)});
                }
        // As large as it allows: the spread reaches the margin on some side.
        EXPECT_GT(widest, 1 - framing->margin - 0.03f) << "formation " << g;
        // The camera still looks the way the scene set it.
        EXPECT_NEAR(glm::degrees(std::asin(-cam->object().forward().y)), 34, 0.1f);
    }
}

TEST_F(BattleView, TheCameraFramesTheArmiesOnceTheLevelsBattleHasStartedAndOnlyThen) {
    auto& placement = world.createObject("CharacterPlacement").addComponent<CharacterPlacement>();
    armies(3);
    step();  // the controller's start tells the camera whose battle it frames
    ASSERT_TRUE(framing->battleStarted);
    const Vec3 before = cam->object().position();
    step();
    EXPECT_EQ(cam->object().position(), before) << "framed before the battle started";
    placement.battleStarted = true;
    step();
    const Vec3 framed = cam->object().position();
    EXPECT_NE(framed, before);
    cam->object().setPosition(before);
    step();
    EXPECT_EQ(cam->object().position(), before) << "framed a second time";
}

TEST_F(BattleView, AHurtUnitsBarStandsAboveItSquareToTheScreenAndReadable) {
    auto& placement = world.createObject("CharacterPlacement").addComponent<CharacterPlacement>();
    for (const char* kind : {"Militia", "Giant"}) {
        Object& u = engine::instantiate(*engine::content().load<engine::Template>(fmt::format("Enemies/{}", kind)),
                                        {3, 0, 30}, engine::quatFromEuler({0, 90, 0}));
        placement.disableUnit(&u);
        placement.enableUnit(&u);
        step();
        Unit& unit = *u.getComponent<Unit>();
        unit.setEnabled(false);  // stands still; only its bar is looked at
        unit.Take_Damage(5);
        unit.setEnabled(true);
        step();
        unit.setEnabled(false);
        // Thrown off balance: the bar still stands straight above the feet.
        u.setRotation(engine::quatFromEuler({0, 90, 40}));
        unit.setEnabled(true);
        step();
        Object& bar = *u.findChild("Health");
        ASSERT_TRUE(bar.activeInHierarchy()) << kind;
        EXPECT_NEAR(bar.position().x, u.position().x, 1e-3f) << kind;
        EXPECT_NEAR(bar.position().z, u.position().z, 1e-3f) << kind;
        EXPECT_GT(bar.position().y, u.position().y + 2 * u.lossyScale().y) << kind;
        EXPECT_NEAR(glm::dot(bar.forward(), cam->object().forward()), 1, 1e-4f) << kind;
        auto* rt = bar.getComponent<engine::ui::RectTransform>();
        const Vec3 left = cam->worldToScreenPoint(bar.position() - bar.right() * (0.5f * rt->sizeDelta.x * bar.lossyScale().x));
        const Vec3 right = cam->worldToScreenPoint(bar.position() + bar.right() * (0.5f * rt->sizeDelta.x * bar.lossyScale().x));
        EXPECT_GE(right.x - left.x, unit.healthBarMinPixels - 0.5f) << kind;
        world.destroy(u);
        step();
    }
}

}  // namespace
