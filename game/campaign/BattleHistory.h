#pragma once
// The strength of both sides over a battle, sampled once a second of game time, for the
// result panels' chart and their count of units lost.
#include <algorithm>
#include <vector>

namespace Vexhold {

struct BattleHistory {
    std::vector<int> knights, enemies;  // one sample per game second, the first at the start
    int mostKnights = 0, mostEnemies = 0;
    float sinceSample = 0;

    void clear() { *this = {}; }
    void sample(int k, int e) {
        knights.push_back(k);
        enemies.push_back(e);
        mostKnights = std::max(mostKnights, k);
        mostEnemies = std::max(mostEnemies, e);
    }
    // Adds the samples that fall due in `dt` seconds of game time.
    void advance(float dt, int k, int e) {
        sinceSample += dt;
        while (sinceSample >= 1) {
            sinceSample -= 1;
            sample(k, e);
        }
    }
    int largest() const { return std::max(mostKnights, mostEnemies); }
    int knightsLost() const { return knights.empty() ? 0 : mostKnights - knights.back(); }
    int enemiesLost() const { return enemies.empty() ? 0 : mostEnemies - enemies.back(); }
};

}  // namespace Vexhold
