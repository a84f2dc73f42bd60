// Game worlds side by side in one process (a headless battle beside the windowed game, or
// two tests): each world's sound manager, HUDs, placement controller and ad service are
// its own, the game-wide amounts, the ad cooldown and the camera speeds set in one are not
// seen in another, and either world can go while the other plays on.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animation_system.h"
#include "engine/content/scenes.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "game/battle/GameManager.h"
#include "game/camera/CamController.h"
#include "game/campaign/CharacterPlacement.h"
#include "game/data/GLOBAL_VALUE.h"
#include "game/sandbox/CharacterPlacement_SB.h"
#include "game/sandbox/Ek_MenuManager_SB.h"
#include "game/services/RivoAds.h"
#include "game/services/SoundManager.h"
#include "game/ui/Ek_Diamond.h"
#include "game/campaign/Ek_MenuManager.h"
#include "game/ui/GoToScene.h"
#include "game/ui/Menu.h"
#include "game/sandbox/Panel_Fly_Controler.h"
#include "tests/support/battle_world.h"

using namespace Vexhold;
using engine::Component;
using engine::World;

namespace {

// Runs what it is handed within its world's frame, where that world's game code runs.
class InFrame : public Component {
public:
    std::function<void()> job;
    bool ran = false;
    void update() override {
        if (!job) return;
        std::exchange(job, {})();
        ran = true;
    }
};

void during(World& w, std::function<void()> job) {
    InFrame* probe = w.findObjectOfType<InFrame>();
    if (!probe) probe = &w.createObject("In frame").addComponent<InFrame>();
    probe->ran = false;
    probe->job = std::move(job);
    w.frame(1 / 60.f);
    ASSERT_TRUE(probe->ran);
}

void play(World& w, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) w.frame(1 / 60.f);
}

// The scenes of the worlds below; a type's row names the scenes that bring one.
enum Scene : unsigned { Campaign = 1, Sandbox = 2, MainMenu = 4 };

struct Registered {
    const char* type;
    Component* (*instance)();
    unsigned heldIn;
};

template <class T>
Registered registered(const char* type, unsigned heldIn) {
    return {type, [] { return static_cast<Component*>(T::instance()); }, heldIn};
}

const Registered kRegistered[] = {
    registered<CharacterPlacement>("CharacterPlacement", Campaign),
    registered<CharacterPlacement_SB>("CharacterPlacement_SB", Sandbox),
    registered<Ek_MenuManager_SB>("Ek_MenuManager_SB", Sandbox),
    registered<Ek_Diamond>("Ek_Diamond", Campaign | Sandbox),
    registered<Panel_Fly_Controler>("Panel_Fly_Controler", Sandbox),
    registered<Ek_MenuManager>("Ek_MenuManager", Campaign),
    registered<Menu>("Menu", MainMenu),
    registered<GoToScene>("GoToScene", MainMenu),
    registered<RivoAds>("RivoAds", Campaign | Sandbox),
    registered<SoundManager>("SoundManager", Campaign | Sandbox | MainMenu),
    registered<GameManager>("GameManager", Campaign | Sandbox | MainMenu),
};

// A value each world keeps for itself, read and changed through the accessor the game uses.
struct GameValue {
    const char* name;
    const char* startsAs;
    std::function<std::string()> read;
    std::function<void()> change;  // to a value it did not have
};

void changeValue(int& v) { v += 7; }
void changeValue(float& v) { v += 7; }
void changeValue(bool& v) { v = !v; }
void changeValue(std::string& v) { v += " of another world"; }

template <class T>
GameValue gameValue(const char* name, const char* startsAs, T& (*accessor)()) {
    return {name, startsAs, [accessor] { return fmt::format("{}", accessor()); }, [accessor] { changeValue(accessor()); }};
}

const std::vector<GameValue>& gameValues() {
    static const std::vector<GameValue> values = {
        gameValue("goldReward", "150", &GLOBAL_VALUE::goldReward),
        gameValue("diamondReward", "10", &GLOBAL_VALUE::diamondReward),
        gameValue("diamondReward_Victory", "20", &GLOBAL_VALUE::diamondReward_Victory),
        gameValue("goldReward_SB", "100", &GLOBAL_VALUE::goldReward_SB),
        gameValue("coins_SB_Default", "460", &GLOBAL_VALUE::coins_SB_Default),
        gameValue("Points", "Points", &GLOBAL_VALUE::Points),
        gameValue("Character", "Character", &GLOBAL_VALUE::Character),
        gameValue("isSound", "true", &GLOBAL_VALUE::isSound),
        gameValue("isMusic", "true", &GLOBAL_VALUE::isMusic),
        gameValue("Select_Unit", "0", &GLOBAL_VALUE::Select_Unit),
        gameValue("isShareGame", "false", &Constants::isShareGame),
        gameValue("TimeToShowAds", "50", &Constants::TimeToShowAds),
        gameValue("TimeLast_Ads", "0", &Constants::TimeLast_Ads),
        gameValue("movespeed", "0", &CamController::movespeed),
        gameValue("zoomSpeed", "0", &CamController::zoomSpeed),
        gameValue("mouseSensitivity", "0", &CamController::mouseSensitivity),
        gameValue("clampAngle", "0", &CamController::clampAngle),
    };
    return values;
}

std::string readIn(World& w, const GameValue& v) {
    std::string out;
    during(w, [&] { out = v.read(); });
    return out;
}

// The fixture's own world stays bare: no game object registers itself there. The others
// each play a shipped scene, loaded in the order named.
class TwoGameWorlds : public testing_support::BattleWorld {
protected:
    TwoGameWorlds() {
        open(campaign, "Meadow");
        open(sandbox, "Sandbox");
        open(menu, "Menu");
    }

    static void open(std::optional<World>& w, const char* scene) {
        w.emplace();
        engine::physics::ensurePhysics(*w);
        engine::anim::ensureAnimation(*w);
        ASSERT_EQ(World::currentOrNull(), &*w);  // a scene loads into the latest world
        ASSERT_TRUE(engine::scenes::loadNow(scene)) << scene;
        play(*w, 0.1f);
    }
    std::vector<std::pair<World*, unsigned>> sceneWorlds() {
        return {{&*campaign, Campaign}, {&*sandbox, Sandbox}, {&*menu, MainMenu}};
    }
    // Each instance() read in `w`'s frame is `w`'s own, where its scene brings one, else null.
    static void expectOwnInstances(World& w, unsigned scene) {
        std::vector<Component*> seen;
        during(w, [&] {
            for (const Registered& r : kRegistered) seen.push_back(r.instance());
        });
        ASSERT_EQ(seen.size(), std::size(kRegistered));
        for (size_t i = 0; i < seen.size(); ++i) {
            SCOPED_TRACE(kRegistered[i].type);
            if (!(kRegistered[i].heldIn & scene)) {
                EXPECT_EQ(seen[i], nullptr);
                continue;
            }
            ASSERT_NE(seen[i], nullptr);
            EXPECT_EQ(seen[i]->object().world(), &w);
            EXPECT_FALSE(seen[i]->destroyQueued());
        }
    }

    // Neither world's scene nor play says an error, however many worlds run beside it.
    ~TwoGameWorlds() override {
        for (const auto& l : logs.lines) EXPECT_NE(l.level, engine::log::Level::Error) << l.text;
    }

    std::optional<World> campaign, sandbox, menu;
};

TEST_F(TwoGameWorlds, EachWorldsInstancesAreItsOwnAndABareWorldReadsNull) {
    for (auto [w, scene] : sceneWorlds()) {
        SCOPED_TRACE(w->activeSceneName());
        expectOwnInstances(*w, scene);
    }
    SCOPED_TRACE("the bare world");
    expectOwnInstances(world, 0);
}

TEST_F(TwoGameWorlds, AValueSetInOneWorldIsNotSeenInAnother) {
    // The bare world's values are where every world starts.
    for (const GameValue& v : gameValues()) EXPECT_EQ(readIn(world, v), v.startsAs) << v.name;
    for (const GameValue& v : gameValues()) {
        SCOPED_TRACE(v.name);
        const std::string campaignBefore = readIn(*campaign, v), sandboxBefore = readIn(*sandbox, v);
        during(*campaign, v.change);
        const std::string changed = readIn(*campaign, v);
        EXPECT_NE(changed, campaignBefore);
        EXPECT_EQ(readIn(*sandbox, v), sandboxBefore);
        EXPECT_EQ(readIn(world, v), v.startsAs);
        // And the other way round: the sandbox's change leaves the campaign's value alone.
        during(*sandbox, v.change);
        EXPECT_NE(readIn(*sandbox, v), sandboxBefore);
        EXPECT_EQ(readIn(*campaign, v), changed);
    }
}

// Reading its speeds from its own world, each world's free camera slides at its own pace.
TEST_F(TwoGameWorlds, EachWorldsFreeCameraMovesAtItsWorldsSpeed) {
    struct Case {
        World* w;
        float speed;
        CamController* camera = nullptr;
    };
    Case cases[] = {{&*campaign, 10}, {&*sandbox, 30}};
    for (Case& c : cases) {
        during(*c.w, [&] { CamController::movespeed() = c.speed; });
        c.camera = &c.w->createObject("Free camera").addComponent<CamController>();
        c.w->frame(1 / 60.f);
    }
    engine::Input& in = engine::Input::instance();
    for (Case& c : cases) {
        SCOPED_TRACE(c.w->activeSceneName());
        const float x = c.camera->object().position().x;
        in.beginFrame();
        in.injectKey("d", true);
        c.w->frame(0.05f);
        in.injectKey("d", false);
        EXPECT_GT(c.camera->timescale, 0);
        EXPECT_NEAR(c.camera->object().position().x - x, c.speed * c.camera->timescale, 1e-4);
    }
    in.reset();
}

// The HUD's "buy coins with diamonds" goes through the sound manager, the diamond counter,
// the placement controller and the reward amount of the world it is pressed in.
struct Side {
    const char* scene;
    unsigned held;
    int& (*reward)();  // what a purchase pays
    int rewardSet;
    float cooldownSet;
    std::function<void()> press;
    std::function<int()> coins;
};

TEST_F(TwoGameWorlds, DestroyingOneWorldLeavesTheOthersGameStateAndInstancesWorking) {
    const Side sides[] = {
        {"Meadow", Campaign, GLOBAL_VALUE::goldReward, 40, 11, [] { Ek_MenuManager::instance()->btnUse_Gem(); },
         [] { return CharacterPlacement::instance()->coins; }},
        {"Sandbox", Sandbox, GLOBAL_VALUE::goldReward_SB, 70, 22, [] { Ek_MenuManager_SB::instance()->btnUse_Gem(); },
         [] { return CharacterPlacement_SB::instance()->coins; }},
    };
    for (size_t stays : {0, 1}) {
        const Side& side = sides[stays];
        SCOPED_TRACE(std::string("staying: ") + side.scene);
        // The campaign and the sandbox worlds alone; the sandbox's is the later one.
        menu.reset();
        sandbox.reset();
        campaign.reset();
        open(campaign, "Meadow");
        open(sandbox, "Sandbox");
        World* worlds[] = {&*campaign, &*sandbox};
        for (size_t i : {0, 1})
            during(*worlds[i], [&] {
                sides[i].reward() = sides[i].rewardSet;
                Constants::TimeToShowAds() = sides[i].cooldownSet;
            });
        (stays == 0 ? sandbox : campaign).reset();
        World& w = *worlds[stays];
        ASSERT_EQ(World::currentOrNull(), &w);

        expectOwnInstances(w, side.held);
        during(w, [&] {
            EXPECT_EQ(side.reward(), side.rewardSet);
            EXPECT_EQ(Constants::TimeToShowAds(), side.cooldownSet);
        });
        GLOBAL_VALUE::Diamond(100);
        int coins = 0;
        during(w, [&] {
            coins = side.coins();
            side.press();
        });
        EXPECT_EQ(GLOBAL_VALUE::Diamond(), 90);
        play(w, 1.5f);
        during(w, [&] { EXPECT_EQ(side.coins(), coins + side.rewardSet); });
    }
}

}  // namespace
