#pragma once
// The progress values the game keeps between runs, each a thin read or write of one
// preference key with a fixed default for an absent key, and a few game-wide amounts
// that each world keeps for itself.
#include <string>

#include "engine/core/component.h"

namespace engine {
template <class T>
class TypeBuilder;
class World;
}

namespace Vexhold {

class GLOBAL_VALUE : public engine::Component {
public:
    // Reward sizes and other game-wide amounts; not stored, every world starts from these.
    struct Values {
        int goldReward = 150;
        int diamondReward = 10;
        int diamondReward_Victory = 20;
        int goldReward_SB = 100;
        int coins_SB_Default = 460;
        std::string Points = "Points";
        std::string Character = "Character";
        bool isSound = true;
        bool isMusic = true;
        int Select_Unit = 0;
    };
    // Those of `w`, or of the running world (there must be one: engine::World::current()).
    static Values& values(engine::World& w);
    static Values& values();
    static int& goldReward() { return values().goldReward; }
    static int& diamondReward() { return values().diamondReward; }
    static int& diamondReward_Victory() { return values().diamondReward_Victory; }
    static int& goldReward_SB() { return values().goldReward_SB; }
    static int& coins_SB_Default() { return values().coins_SB_Default; }
    static std::string& Points() { return values().Points; }
    static std::string& Character() { return values().Character; }
    static bool& isSound() { return values().isSound; }
    static bool& isMusic() { return values().isMusic; }
    static int& Select_Unit() { return values().Select_Unit; }
    static constexpr int startingDiamonds = 10;

    // Each pair reads (absent key: the default named) and writes one key at once.
    static int Diamond();                // "diamond", 10, stored at the first read
    static void Diamond(int value);
    static int CurrentLevel();           // "level", 0; a negative one reads 0
    static void CurrentLevel(int value);
    static int LevelReached();           // "level_max", 0
    static void LevelReached(int value);
    static int coins_SB();               // "coins_SB", coins_SB_Default
    static void coins_SB(int value);
    static int ChooseReward();           // "ChooseReward", 1
    static void ChooseReward(int value);
    static int PickedUnit();             // "PickedUnit", 1
    static void PickedUnit(int value);
    static bool DontShowTutorialAgain(); // "DontShowTutorialAgain": true only when exactly 1
    static void DontShowTutorialAgain(bool value);

    // Stores 1 under "level" followed by the index in decimal ("level12").
    static void UnlockLevel(int _level);
    static std::string levelUnlockKey(int level);
    // "bought" followed by the item name: exactly 1 means bought.
    static bool isBought(const std::string& item);
    static void Bought(const std::string& item);

    static void reflect(engine::TypeBuilder<GLOBAL_VALUE>& t);
};

// The interstitial cooldown and the store link settings.
class Constants {
public:
    // Kept by each world, as GLOBAL_VALUE's values are.
    struct Values {
        bool isShareGame = false;
        // Least seconds of game clock between two interstitials, and when the last was tried.
        float TimeToShowAds = 50;
        float TimeLast_Ads = 0;
    };
    static Values& values(engine::World& w);
    static Values& values();
    static bool& isShareGame() { return values().isShareGame; }
    static float& TimeToShowAds() { return values().TimeToShowAds; }
    static float& TimeLast_Ads() { return values().TimeLast_Ads; }

    std::string IOS_urlRate;
    bool BannerInTop = false;
};

}  // namespace Vexhold
