#pragma once
// The controller of a campaign level scene: the placement screen, then the battle.
// This file holds its data; its operations live beside it, one concern per file.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/content/content.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/campaign/BattleHistory.h"
#include "game/data/LevelData.h"

namespace Vexhold {

class CharacterPlacement : public engine::Component {
public:
    static CharacterPlacement* instance() { return instance_.get(); }
    static void setInstance(CharacterPlacement* c) { instance_ = c; }

    // Scene wiring.
    engine::Handle<engine::anim::Animator> leftPanelAnimator;
    engine::Handle<engine::anim::Animator> buttonsAnimator;
    engine::Handle<engine::anim::Animator> gamePanel;
    engine::Handle<engine::anim::Animator> grid;
    engine::Handle<engine::anim::Animator> transition;
    engine::Handle<engine::anim::Animator> cameraAnimator;
    engine::Handle<engine::Object> characterPanel;
    std::shared_ptr<engine::Template> button;
    std::shared_ptr<engine::Template> indicator;
    engine::Handle<engine::Object> characterStatsPanel;
    engine::Handle<engine::Object> topDownMapPanel;
    std::shared_ptr<engine::Template> gridCell;
    engine::Handle<engine::Object> gridButton;
    engine::Handle<engine::ui::Image> eraseButton;
    engine::Handle<engine::ui::Image> statsButton;
    engine::Handle<engine::ui::Image> topDownButton;
    engine::Handle<engine::ui::Image> battleIndicator;
    engine::Handle<engine::ui::Text> statsName, statsDamage, statsHealth, statsRange, statsSpeed;
    engine::Handle<engine::ui::Text> coinsText;
    engine::Handle<engine::ui::Text> levelInfo;
    engine::Handle<engine::ui::Text> gridButtonText;
    engine::Handle<engine::ui::Dropdown> speedSetting;
    engine::Handle<engine::Object> gridPanel;
    engine::Handle<engine::Object> gridArrow;

    // Filled by the code.
    std::vector<Troop> troops;
    int selected = 0;
    engine::Handle<engine::Object> currentDemoCharacter;
    int rotation = -90;
    std::vector<engine::Handle<engine::Object>> placedUnits;
    bool erasing = false;
    engine::Color eraseStartColor;
    int coins = 0;
    bool battleStarted = false;
    bool erasingUsingKey = false;
    std::shared_ptr<LevelData> levelData;
    bool characterStats = false;
    engine::Vec3 gridCenter{0, 0, 0};
    engine::Handle<engine::Object> border;
    bool mobile = false;
    int gridSize = 0;
    bool isSoundClick_Unit_Enable = true;
    engine::Handle<engine::Object> NomalCamera;
    engine::Handle<engine::Object> Mobile_Manager;
    EnemyArmyLevel enemyArmyLevel;
    std::vector<std::shared_ptr<engine::Template>> knights;
    std::vector<Knight_Class> list_knight_Class_current;

    // The frozen state of placement and the active state of battle.
    void disableUnit(engine::Object* unit);
    void enableUnit(engine::Object* unit);

    // --- the battle and the level exits (CharacterPlacement_battle.cpp, CharacterPlacement_exits.cpp)
    BattleHistory battleHistory;  // both sides' strength since the start, for the result panels
    void startBattle();
    void Ek_Switch_Camera_When_Battle(bool _isBattle);
    engine::Sequence battleUI();
    // The Knight side's share of all units, K / (K + E); not a number while both are gone.
    float BattleStatus() const;
    void endGame();
    void setSpeed();
    // The battle part of the frame update: the frame update runs it first, then the
    // placement part.
    void battleUpdate();
    // Forward to the stored level's scene (or "End screen"), after the fade; run by the
    // caller on its own component.
    engine::Sequence openLevel();
    void menu();
    static void reflectBattle(engine::TypeBuilder<CharacterPlacement>& t);

    void awake() override;
    static void reflect(engine::TypeBuilder<CharacterPlacement>& t);

private:
    static inline engine::Handle<CharacterPlacement> instance_;
};

}  // namespace Vexhold
