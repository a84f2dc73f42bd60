#include "game/campaign/AutoBattle.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/content/content.h"
#include "engine/content/json.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs.h"
#include "game/battle/Archer.h"
#include "game/battle/Unit.h"
#include "game/campaign/CharacterPlacement.h"
#include "game/campaign/EnemyArmy.h"
#include "game/data/LevelData.h"

namespace Vexhold {

using engine::Object;
using engine::Vec3;

namespace {

bool isRanged(const engine::Template& t) {
    return t.root->getComponent<Archer>() || t.root->getComponent<Archer_Ek>();
}

}  // namespace

// Gives an empty army when the level data cannot be loaded, as the other overload does for a level
// index out of range.
std::vector<ArmyEntry> AutoBattle::defaultArmy(int levelIndex) {
    const auto data = LevelData::load();
    return data ? defaultArmy(*data, levelIndex) : std::vector<ArmyEntry>();
}

std::vector<ArmyEntry> AutoBattle::defaultArmy(const LevelData& data, int levelIndex) {
    std::vector<ArmyEntry> out;
    if (levelIndex < 0 || levelIndex >= static_cast<int>(data.levels.size())) return out;
    const EnemyArmyLevel& level = data.levels[static_cast<size_t>(levelIndex)];
    const auto knights = engine::content().loadAll<const engine::Template>("Knights");
    struct Choice {
        std::string name;
        int cost;
        bool ranged;
    };
    std::vector<Choice> roster;
    // The enable and cost lists are matched to the Knights templates by index, so all three must
    // keep the same order. A template past the end of either list is left out. Requiring a
    // positive cost also means that each purchase lowers the coins.
    for (size_t i = 0; i < knights.size(); ++i) {
        const bool on = i < level.list_knightEnable.size() && level.list_knightEnable[i];
        const int cost = i < data.list_knightCosts.size() ? data.list_knightCosts[i] : 0;
        if (on && cost > 0) roster.push_back({knights[i]->name(), cost, isRanged(*knights[i])});
    }
    if (roster.empty()) return out;
    // Stand them on the controller's placement grid (mirrored from the Enemy army).
    const CharacterPlacement* cp = CharacterPlacement::instance();
    const Vec3 c = cp ? cp->gridCenter : Vec3(20, 0, 0);
    // Without a controller the side comes from the level data, doubled as in
    // CharacterPlacement::awake: a gridSize of 10 gives 20 cells a side and room for 400 units.
    const int g = cp && cp->gridSize > 0 ? cp->gridSize : 2 * std::max(1, data.gridSize);
    const size_t capacity = static_cast<size_t>(g * g);
    // Buy at random from the roster (the seed decides), keeping about a third ranged, until
    // the coins or the grid run out.
    int coins = level.playerCoins;
    std::vector<Choice> bought;
    int rangedCount = 0;
    auto& rnd = engine::random();
    while (bought.size() < capacity) {
        // While both kinds are affordable the order runs melee, ranged, melee, melee, ranged: with
        // one unit bought and none ranged, 0 < 1 asks for a ranged one; with three bought and one
        // ranged, 3 < 3 does not.
        const bool wantRanged = rangedCount * 3 < static_cast<int>(bought.size());
        std::vector<const Choice*> fits, preferred;
        for (const Choice& ch : roster)
            if (ch.cost <= coins) {
                fits.push_back(&ch);
                if (ch.ranged == wantRanged) preferred.push_back(&ch);
            }
        // If the wanted kind is absent or too dear, the other kind is bought; buying ends when
        // nothing fits.
        const auto& from = preferred.empty() ? fits : preferred;
        if (from.empty()) break;
        const Choice* pick = from[static_cast<size_t>(rnd.range(0, static_cast<int>(from.size())))];
        coins -= pick->cost;
        rangedCount += pick->ranged ? 1 : 0;
        bought.push_back(*pick);
    }
    // A full grid with coins to spare: the cheapest units make way for dearer ones of the
    // same kind (melee for melee, ranged for ranged), so the mix stays as bought.
    for (bool upgraded = true; upgraded && coins > 0;) {
        // Each pass makes one trade and sorts again, since the changed unit may no longer be the
        // cheapest. With costs 10, 30 and 50 of one kind and 25 coins left, a 10 becomes a 30, 5
        // coins remain and the next pass finds no step it can pay. This also runs on a part-filled
        // grid, as a price difference can be smaller than any price.
        upgraded = false;
        std::vector<size_t> order(bought.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return bought[a].cost < bought[b].cost; });
        for (size_t i : order) {
            const Choice* better = nullptr;
            for (const Choice& ch : roster)
                if (ch.ranged == bought[i].ranged && ch.cost > bought[i].cost && ch.cost - bought[i].cost <= coins &&
                    (!better || ch.cost < better->cost))
                    better = &ch;
            if (!better) continue;
            coins -= better->cost - bought[i].cost;
            bought[i] = *better;
            upgraded = true;
            break;
        }
    }
    // Melee nearest the enemy.
    std::stable_sort(bought.begin(), bought.end(), [](const Choice& l, const Choice& r) { return !l.ranged && r.ranged; });
    const bool enemyOnLeft = c.x > 0;
    // Columns fill one after another, g units along z, from the side facing the enemy, with cells
    // 2 units apart. With g 20 and the centre at x 20, column 0 lies at x 1; with the centre at x
    // -20, the first units get the mirrored column 19, at x -1.
    for (size_t i = 0; i < bought.size(); ++i) {
        int col = static_cast<int>(i) / g;
        const int row = static_cast<int>(i) % g;
        if (!enemyOnLeft) col = g - 1 - col;
        out.push_back({bought[i].name, {c.x - g + 1 + 2.f * col, 0, c.z - g + 1 + 2.f * row}});
    }
    return out;
}

void AutoBattle::reflect(engine::TypeBuilder<AutoBattle>& t) {
    t.field("timeLimit", &AutoBattle::timeLimit)
        .field("startDelay", &AutoBattle::startDelay)
        .field("jitter", &AutoBattle::jitter)
        .field("quitWhenDone", &AutoBattle::quitWhenDone);
}

void AutoBattle::start() { enemyArmy_ = world().findObjectOfType<EnemyArmy>(); }

std::string AutoBattle::fieldProblem(bool& said) const {
    const auto* nav = engine::nav::NavigationSystem::of(world());
    // A bake that found nothing walkable says so in its own error line.
    said = nav != nullptr;
    if (!nav || !nav->hasMesh()) return "the field has no walkable mesh, so no unit could move";
    said = false;
    const EnemyArmy* e = enemyArmy_.get();
    if (!e || !e->levelData) return {};
    const int level = engine::prefs().getInt("level", 0);
    if (level < 0 || level >= static_cast<int>(e->levelData->levels.size())) return {};
    // The cells the spawner walks: the level's units, up to its grid's size.
    const EnemyArmyLevel& l = e->levelData->levels[static_cast<size_t>(level)];
    const size_t cells = std::min(l.units.size(), static_cast<size_t>(std::max(0, l.gridSize)) * static_cast<size_t>(std::max(0, l.gridSize)));
    int wanted = 0;
    for (size_t i = 0; i < cells; ++i) wanted += l.units[i] && l.units[i]->root ? 1 : 0;
    const int spawned = static_cast<int>(e->spawnedEnemies.size());
    if (spawned < wanted)
        return fmt::format("{} of the {} Enemy units of level {} have no ground under their cells", wanted - spawned, wanted,
                           level + 1);
    return {};
}

std::string AutoBattle::placeKnights() {
    CharacterPlacement* cp = CharacterPlacement::instance();
    if (army.empty()) army = defaultArmy(engine::prefs().getInt("level", 0));
    // Every unit is checked before any stands: a battle with part of an army means nothing.
    std::vector<std::pair<std::shared_ptr<const engine::Template>, Vec3>> stands;
    for (const ArmyEntry& e : army) {
        auto t = engine::content().load<const engine::Template>("Knights/" + e.unit);
        if (!t) return fmt::format("there is no unit \"{}\" in the Knights folder", engine::oneLine(e.unit));
        engine::physics::RaycastHit hit;
        if (!engine::physics::raycast({e.position.x, 100, e.position.z}, engine::vec::down, hit))
            return fmt::format("no ground under {} for the Knight \"{}\"", engine::toString(e.position), engine::oneLine(e.unit));
        stands.emplace_back(std::move(t), hit.point);
    }
    for (const auto& [t, point] : stands) {
        const int facing = cp ? cp->rotation : -90;
        Object& u = engine::instantiate(*t, point, engine::quatFromEuler({0, static_cast<float>(facing), 0}));
        if (cp) {
            cp->placedUnits.emplace_back(u);
            cp->disableUnit(&u);
        }
        knights_.emplace_back(u);
    }
    return {};
}

void AutoBattle::refuse(const std::string& why, bool said) {
    phase_ = Phase::Done;
    engine::log::write(said ? engine::log::Level::Detail : engine::log::Level::Error, "Battle: " + why + "; no battle is fought");
    if (refused) refused(why);
    if (quitWhenDone) world().requestQuit();
}

void AutoBattle::jitterUnits() {
    if (!(jitter > 0)) return;
    std::vector<Object*> units;
    for (auto& h : knights_)
        if (h) units.push_back(h.get());
    if (EnemyArmy* e = enemyArmy_.get())
        for (auto& h : e->spawnedEnemies)
            if (h) units.push_back(h.get());
    auto& rnd = engine::random();
    // Without the square root, half of the draws would land within half the radius, which is only
    // a quarter of the area. With jitter 2, a draw of 0.25 gives a radius of 1.
    for (Object* u : units) {
        // Uniform over the disc; a spot off the battle ground (a rock, a tree) keeps the unit where it was.
        const float r = jitter * std::sqrt(rnd.range(0.f, 1.f));
        const float a = rnd.range(0.f, 2 * glm::pi<float>());
        const Vec3 p = u->position() + Vec3(r * std::cos(a), 0, r * std::sin(a));
        engine::physics::RaycastHit hit;
        if (engine::physics::raycast({p.x, 100, p.z}, engine::vec::down, hit) && hit.object() &&
            hit.object()->tag() == "Battle ground")
            u->setPosition(hit.point);
    }
}

void AutoBattle::startBattle() {
    jitterUnits();
    CharacterPlacement* cp = CharacterPlacement::instance();
    if (cp) {
        for (auto& h : knights_)
            if (h) cp->enableUnit(h.get());
        cp->battleStarted = true;
    }
    if (EnemyArmy* e = enemyArmy_.get()) {
        enemyCount_ = 0;
        for (auto& h : e->spawnedEnemies)
            if (h) ++enemyCount_;
        e->startEnemies();
    }
    startTime_ = engine::gameClock().time;
    startFrame_ = static_cast<long>(engine::gameClock().frameCount);
}

void AutoBattle::update() {
    engine::World& w = world();
    switch (phase_) {
        case Phase::Arriving: {
            if (EnemyArmy* e = enemyArmy_.get(); e && !e->spawningDone()) return;
            if (arrivedAt_ < 0) arrivedAt_ = w.clock().time;
            if (w.clock().time - arrivedAt_ < startDelay) return;
            if (spread)
                if (CharacterPlacement* cp = CharacterPlacement::instance()) cp->spreadOverride = spread;
            bool said = false;
            if (std::string why = fieldProblem(said); !why.empty()) return refuse(why, said);
            if (std::string why = placeKnights(); !why.empty()) return refuse(why);
            startBattle();
            phase_ = Phase::Fighting;
            return;
        }
        case Phase::Fighting: {
            const int k = static_cast<int>(w.countWithTag("Knight"));
            const int n = static_cast<int>(w.countWithTag("Enemy"));
            const double t = w.clock().time - startTime_;
            if (k > 0 && n > 0 && t < timeLimit) return;
            BattleResult r;
            // As in the campaign, a battle in which the last units of both sides fall together is lost.
            r.winner = k == 0 ? "Enemy" : (n == 0 ? "Knight" : "none");
            r.end = k > 0 && n > 0 ? "time limit" : "side gone";
            r.knightsLeft = k;
            r.enemiesLeft = n;
            r.knightUnits = static_cast<int>(knights_.size());
            r.enemyUnits = enemyCount_;
            r.battleSeconds = t;
            r.frames = static_cast<long>(w.clock().frameCount) - startFrame_;
            phase_ = Phase::Done;
            if (r.end == "time limit")
                engine::log::warning(fmt::format("Battle over: no winner at the time limit of {:.0f} s, with {} Knight and "
                                                 "{} Enemy units still standing",
                                                 timeLimit, k, n));
            else
                engine::log::info(fmt::format("Battle over: {} won with {} Knight and {} Enemy units left after {:.1f} s",
                                              r.winner, k, n, t));
            if (finished) finished(r);
            if (quitWhenDone) w.requestQuit();
            return;
        }
        case Phase::Done: return;
    }
}

}  // namespace Vexhold
