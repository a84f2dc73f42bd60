#pragma once
// The progress values the game keeps between runs, each a thin read or write of one
// preference key with a fixed default for an absent key, and a few game-wide amounts.
#include <string>

#include "engine/core/component.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace Vexhold {

class GLOBAL_VALUE : public engine::Component {
public:
    // Reward sizes and other game-wide amounts; not stored, every run starts from these.
    static inline int goldReward = 150;
    static inline int diamondReward = 10;
    static inline int diamondReward_Victory = 20;
    static inline int goldReward_SB = 100;
    static inline int coins_SB_Default = 460;
    static inline std::string Points = "Points";
    static inline std::string Character = "Character";
    static inline bool isSound = true;
    static inline bool isMusic = true;
    static inline int Select_Unit = 0;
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
    static inline bool isShareGame = false;
    std::string IOS_urlRate;
    bool BannerInTop = false;
    // Least seconds of game clock between two interstitials, and when the last was tried.
    static inline float TimeToShowAds = 50;
    static inline float TimeLast_Ads = 0;
};

}  // namespace Vexhold
