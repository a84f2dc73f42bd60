// Every shipped scene and every unit template holds numbers inside the loader's default
// range once loaded, defaults included: the fuzz target holds accepted files to the same.
#include <gtest/gtest.h>

#include <string>

#include "engine/content/scenes.h"
#include "tests/support/battle_world.h"

using namespace engine;

namespace {

class ShippedNumbers : public testing_support::BattleWorld {
protected:
    void expectInRange(const Json& j, const std::string& where) {
        if (j.is_number()) {
            ++checked;
            EXPECT_TRUE(NumberRange{}.contains(j.get<double>())) << where << ": " << j.dump();
        } else if (j.is_structured()) {
            for (const auto& e : j) expectInRange(e, where);
        }
    }
    size_t checked = 0;
    void expectTreeInRange(const Object& o) {
        for (const auto& c : o.components())
            if (const TypeInfo* t = registry().typeOf(*c)) expectInRange(registry().dumpFields(*t, c.get()), o.path() + " " + t->name);
        for (size_t i = 0; i < o.childCount(); ++i) expectTreeInRange(*o.child(i));
    }
};

TEST_F(ShippedNumbers, EveryLoadedFieldIsInTheDefaultRange) {
    for (const std::string& s : content().buildList()) {
        ASSERT_TRUE(scenes::loadNow(s)) << s;
        world.forEachObject([&](Object& o) {
            if (!o.parent()) expectTreeInRange(o);
        });
    }
    for (const char* folder : {"Knights", "Enemies", "Ragdolls", "Effects"})
        for (const auto& t : content().loadAll<const Template>(folder)) expectTreeInRange(*t->root);
    EXPECT_GT(checked, 10000u);  // the scenes and templates were there to read
}

}  // namespace
