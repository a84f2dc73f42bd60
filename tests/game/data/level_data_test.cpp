// The level table is refused as a whole, with one line naming the file and the field,
// when a list the game reads by "Knights" index is too short or a level's scene is not
// in the build list.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/content/content.h"
#include "engine/content/json.h"
#include "game/data/LevelData.h"
#include "engine/modules/modules.h"
#include "game/register_types.h"
#include "tests/support/test_world.h"

using namespace Vexhold;

namespace {

// Parses the level file into an editable JSON tree, lets a test spoil it, and passes it through
// the content loader to see whether a LevelData or an error comes back. The constructor sets the
// content root before it looks the file up. load() turns the tree back into text and parses that
// again, so each attempt goes through the loader as a document under the file's name. A refusal
// shows as a null pointer with its reason in `errors`.
class LevelTable : public testing_support::WorldTest {
protected:
    LevelTable() {
        engine::registerEngineTypes();
        registerAllTypes();
        engine::content().setRoot(VEXHOLD_TEST_CONTENT_DIR);
        std::ifstream in(engine::content().fileOf("Level data"));
        std::stringstream s;
        s << in.rdbuf();
        engine::JsonError err;
        table = engine::parseJson(s.str(), "Level data.json", err)->root;
    }
    // Loads `table` as the level data; the error lines land in `errors`.
    std::shared_ptr<LevelData> load() {
        // One test calls load() repeatedly, so old lines must go or its check for exactly one
        // error would count them too.
        errors.clear();
        engine::JsonError err;
        auto doc = engine::parseJson(table.dump(1), "resources/Level data.json", err);
        // The cast also gives null if the loader returns an asset of another type.
        return std::dynamic_pointer_cast<LevelData>(engine::content().loadJsonAsset(*doc, "Level data", errors));
    }
    engine::Json table;
    std::vector<std::string> errors;
};

TEST_F(LevelTable, TheGamesOwnTableLoads) {
    auto d = load();
    ASSERT_TRUE(d) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(d->customKnightImages.size(), engine::content().list("Knights").size());
    for (const EnemyArmyLevel& l : d->levels) EXPECT_GE(engine::content().buildIndexOf(l.scene), 0) << l.scene;
}

// Field paths count from zero: erasing entry 7 of levels[2] is reported under 'levels/2'. Emptied
// lists are tried as well as ones that lack a single entry.
TEST_F(LevelTable, ShortListsAndUnknownScenesAreRefusedNamingTheField) {
    struct Case {
        std::function<void(engine::Json&)> spoil;
        std::string field;
    } cases[] = {
        {[](engine::Json& t) { t["levels"][2]["list_knightEnable"].erase(7); }, "field 'levels/2/list_knightEnable'"},
        {[](engine::Json& t) { t["levels"][5]["scene"] = "Nowhere"; }, "field 'levels/5/scene': the scene \"Nowhere\""},
        {[](engine::Json& t) { t["customKnightImages"].erase(0); }, "field 'customKnightImages'"},
        {[](engine::Json& t) { t["list_knightCosts"] = engine::Json::array(); }, "field 'list_knightCosts'"},
        {[](engine::Json& t) { t["list_ShopCosts"].erase(3); }, "field 'list_ShopCosts'"},
        {[](engine::Json& t) { t["levels"] = engine::Json::array(); }, "field 'levels': the level table is empty"},
    };
    const engine::Json good = table;
    for (const Case& c : cases) {
        // Starting again from the good table keeps the spoiled fields from adding up, so one error
        // line is expected per case.
        table = good;
        c.spoil(table);
        EXPECT_FALSE(load()) << c.field;
        // This has to be an ASSERT, because the next checks read errors[0].
        ASSERT_EQ(errors.size(), 1u) << c.field;
        EXPECT_NE(errors[0].find("resources/Level data.json:"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.field), std::string::npos) << errors[0];
    }
}

}  // namespace
