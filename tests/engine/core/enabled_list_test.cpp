// The enabled components of a type are listed in the order they were enabled, however they
// come and go: one enabled again goes to the end, one enabled twice is listed once.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/core/enabled_list.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

struct Listed : Component {
    void onEnable() override { EnabledList<Listed>::add(this); }
    void onDisable() override { EnabledList<Listed>::remove(this); }
};

class EnabledListTest : public testing_support::WorldTest {};

TEST_F(EnabledListTest, KeepsTheOrderOfEnablingThroughRandomComingsAndGoings) {
    std::vector<Listed*> pool;
    for (int i = 0; i < 300; ++i) pool.push_back(&world.createObject("o").addComponent<Listed>());
    std::vector<Listed*> expected = pool;
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        Listed* c = pool[std::uniform_int_distribution<size_t>(0, pool.size() - 1)(rng)];
        const bool wasOn = c->isActiveAndEnabled();
        switch (std::uniform_int_distribution<int>(0, 2)(rng)) {
            case 0: c->setEnabled(!c->enabled()); break;
            case 1: c->object().setActive(!c->object().activeSelf()); break;
            default:
                if (wasOn) EnabledList<Listed>::add(c);  // enabled twice: listed once, in its place
        }
        const bool on = c->isActiveAndEnabled();
        if (wasOn && !on) std::erase(expected, c);
        if (!wasOn && on) expected.push_back(c);
        // Looked at only now and then, so that gaps pile up between looks.
        if (round % 7 == 0) {
            ASSERT_EQ(EnabledList<Listed>::all(world), expected) << "round " << round;
        }
    }
    ASSERT_EQ(EnabledList<Listed>::all(world), expected);
}

}  // namespace
