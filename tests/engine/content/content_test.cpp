// Loading content: assets, templates, folder order, copies and broken files.
#include <gmock/gmock.h>

#include "engine/content/content.h"
#include "engine/content/scenes.h"
#include "tests/support/test_types.h"
#include "tests/support/test_world.h"

using namespace engine;
using testing_support::Soldier;

namespace {

// Runs the content loader against the fixture folder and checks what comes out: typed assets,
// object copies with their references remapped, and error lines for files it must refuse. Each
// test starts with the test types registered and the content root set, because loading a component
// needs its type to be known. Later tests skip the files and build an object from inline JSON
// through buildFromText, which follows the same path of parsing, building and then resolving
// references.
class ContentTest : public testing_support::WorldTest {
protected:
    ContentTest() {
        testing_support::registerTestTypes();
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(content().setRoot(testing_support::fixtureContent()));
    }
};

TEST_F(ContentTest, LoadsDataAssetWithRecords) {
    auto r = content().load<testing_support::Roster>("Squad/roster");
    ASSERT_TRUE(r);
    EXPECT_FLOAT_EQ(r->spawnDelay, 0.25f);
    ASSERT_EQ(r->entries.size(), 2u);
    EXPECT_EQ(r->entries[1].cost, 2);
    EXPECT_EQ(r->entries[1].code, "y");
    EXPECT_EQ(r->contentPath(), "Squad/roster");
}

// A load under the wrong type gives the same empty result as a path that does not exist, so
// callers have one case to test for.
TEST_F(ContentTest, WrongTypeCountsAsMissing) {
    EXPECT_FALSE(content().load<testing_support::Roster>("Squad/a soldier"));
    EXPECT_FALSE(content().load<Template>("Squad/no such thing"));
}

TEST_F(ContentTest, FolderTemplatesComeInByteOrderOfNames) {
    auto all = content().loadAll<Template>("Squad");
    ASSERT_EQ(all.size(), 2u);  // the roster is not a template
    EXPECT_EQ(all[0]->contentPath(), "Squad/a soldier");
    EXPECT_EQ(all[1]->contentPath(), "Squad/b soldier");
}

TEST_F(ContentTest, InstantiatedCopyRemapsInnerReferencesAndNamesTheClone) {
    auto t = content().load<Template>("Squad/a soldier");
    ASSERT_TRUE(t);
    Object& copy = instantiate(*t, {1, 2, 3}, quatFromEuler({0, 90, 0}));
    EXPECT_EQ(copy.name(), "Soldier A(Clone)");
    EXPECT_EQ(copy.tag(), "Knight");
    EXPECT_FLOAT_EQ(copy.position().y, 2.f);
    auto* s = copy.getComponent<Soldier>();
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->lives, 12.f);
    EXPECT_EQ(s->stats.code, "A");
    // References inside the template point into the copy, not into the template.
    EXPECT_EQ(s->health.get(), copy.findChild("Health"));
    ASSERT_EQ(s->parts.size(), 2u);
    EXPECT_EQ(s->parts[0].get(), copy.findChild("Health/Bar"));
    EXPECT_EQ(s->parts[1].get(), &copy);
    // findChild reaches inactive children too; the copy takes over the template's inactive state.
    EXPECT_FALSE(copy.findChild("Health")->activeSelf());
    // A second copy is independent of the first.
    Object& second = instantiate(*t, {}, Quat(1, 0, 0, 0));
    second.getComponent<Soldier>()->lives = 1;
    EXPECT_FLOAT_EQ(s->lives, 12.f);
    // The template keeps a live object tree of its own as root, so a write to a copy must not
    // reach it.
    EXPECT_FLOAT_EQ(t->root->getComponent<Soldier>()->lives, 12.f);
    // Only the two copies count: the template's root carries the same tag but is not part of the
    // world.
    EXPECT_EQ(world.countWithTag("Knight"), 2u);
    EXPECT_EQ(world.countWithTag("Untagged"), 0u);  // the Health children are inactive
}

// A reference is remapped only when its target lies inside the copied tree. The child is inside,
// so the copy points to its own "kid"; the outside object was not copied, so both soldiers share
// it.
TEST_F(ContentTest, CopyOfLiveObjectKeepsOutsideReferences) {
    Object& outside = world.createObject("outside");
    Object& original = world.createObject("orig");
    Object& child = world.createObject("kid", &original);
    auto& s = original.addComponent<Soldier>();
    s.friendOutside = outside;
    s.health = child;
    Object& copy = instantiate(original, {}, Quat(1, 0, 0, 0));
    auto* cs = copy.getComponent<Soldier>();
    EXPECT_EQ(cs->friendOutside.get(), &outside);
    EXPECT_EQ(cs->health.get(), copy.findChild("kid"));
}

struct BrokenCase {
    const char* path;
    const char* expected;  // part of the single error line
};

class BrokenContent : public ContentTest, public ::testing::WithParamInterface<BrokenCase> {};

// The load must fail and also log an error that tells a content author where to look: file, line
// and, where one is known, the field path.
TEST_P(BrokenContent, IsRefusedWithFileLineAndField) {
    const BrokenCase& c = GetParam();
    EXPECT_FALSE(content().loadAsset(c.path));
    bool found = false;
    // All the lines are searched, so other messages logged before the expected one do no harm.
    for (auto& l : logs.lines)
        if (l.level == log::Level::Error && l.text.find(c.expected) != std::string::npos) found = true;
    EXPECT_TRUE(found) << "no error line containing: " << c.expected << "\nfirst line: "
                       << (logs.lines.empty() ? "" : logs.lines[0].text);
}

// Field paths run from the root of the file with array positions as numbers:
// 'components/0/stats/cost' is the cost inside stats of the first component. The syntax case stops
// after the line number, leaving the parser's wording free to change.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenContent,
    ::testing::Values(BrokenCase{"Broken/unknown field", "resources/Broken/unknown field.json:6: field 'components/0/livez': unknown field"},
                      BrokenCase{"Broken/syntax", "resources/Broken/syntax.json:4:"},
                      BrokenCase{"Broken/unknown type", "resources/Broken/unknown type.json:2: field 'components/0/type': unknown component type \"Flamethrower\""},
                      BrokenCase{"Broken/dangling", "resources/Broken/dangling.json:4: field 'components/0/health': dangling reference \"Nowhere/Child\""},
                      BrokenCase{"Broken/wrong type", "resources/Broken/wrong type.json:2: field 'components/0/stats/cost': expected a whole number"}));

TEST_F(ContentTest, JsonAllowsCommentsAndTrailingCommas) {
    JsonError err;
    auto doc = parseJson("// top\n{ \"a\": [1, 2, /* two */ ],\n  \"b\": \"\\u00e9\", }\n", "t.json", err);
    ASSERT_TRUE(doc) << err.text();
    EXPECT_EQ(doc->root["a"].size(), 2u);
    EXPECT_EQ(doc->root["b"].get<std::string>(), "\xc3\xa9");
    EXPECT_EQ(doc->lineOf("/b"), 3);
    EXPECT_FALSE(parseJson("{ \"a\": 1 \"b\": 2 }", "t.json", err));
    EXPECT_EQ(err.line, 1);
    // A repeated member name is refused rather than letting one value silently win.
    EXPECT_FALSE(parseJson("{ \"a\": 1, \"a\": 2 }", "t.json", err));
}

// One broken file is one line at its source; files that need it say so, once each.
TEST_F(ContentTest, ABrokenFileIsOneLineAndItsDependentsSayTheyDependOnIt) {
    EXPECT_FALSE(content().loadAsset("Chain/user"));
    EXPECT_FALSE(content().loadAsset("Chain/two"));
    EXPECT_FALSE(content().loadAsset("Chain/missing"));
    EXPECT_TRUE(content().isBroken("Chain/broken"));
    std::vector<std::string> said, errors;
    for (auto& l : logs.lines) {
        if (l.level == log::Level::Error || l.level == log::Level::Detail) said.push_back(l.text);
        if (l.level == log::Level::Error) errors.push_back(l.text);
    }
    // Only the files at fault are errors; their dependents' lines go to the log alone.
    EXPECT_THAT(errors, ::testing::ElementsAre(::testing::HasSubstr("resources/Chain/broken.json:4:"),
                                               ::testing::HasSubstr("resources/Chain/also broken.json:2:"),
                                               ::testing::HasSubstr("resources/Chain/missing.json:2:")));
    EXPECT_THAT(said, ::testing::ElementsAre(
                            ::testing::HasSubstr("resources/Chain/broken.json:4:"),
                            ::testing::HasSubstr("resources/Chain/user.json:3: field 'components/0/ragdoll': depends on \"Chain/broken\", which failed to load"),
                            ::testing::HasSubstr("resources/Chain/also broken.json:2: field 'components/0/type': unknown component type"),
                            ::testing::HasSubstr("resources/Chain/two.json:3: field 'components/0/ragdoll': depends on \"Chain/broken\" and 1 other asset that failed to load"),
                            ::testing::HasSubstr("resources/Chain/missing.json:2: field 'components/0/ragdoll': no asset \"Chain/nowhere\" in the content")));
}

// Folders are read by position: one broken file must not move the others up a place.
TEST_F(ContentTest, AFolderWithABrokenFileLoadsAsNothingAndNamesIt) {
    std::string skipped;
    EXPECT_TRUE(content().loadAll<Template>("Chain", &skipped).empty());
    EXPECT_EQ(skipped, "Chain/also broken");
    skipped.clear();
    EXPECT_EQ(content().loadAll<Template>("Squad", &skipped).size(), 2u);
    EXPECT_EQ(skipped, "");
}

}  // namespace

namespace {

// Builds one object recipe against the fixture content, as a scene file would.
std::unique_ptr<Object> buildFromText(const std::string& text, LoadContext& ctx, std::optional<JsonDocument>& doc) {
    JsonError err;
    // The document is stored in the caller's variable because ctx keeps a pointer to it, so it has
    // to outlive this function. The text passed in must be valid JSON.
    doc = parseJson(text, "object.json", err);
    EXPECT_TRUE(doc) << err.text();
    ctx.doc = &*doc;
    ctx.file = "object.json";
    ctx.content = &content();
    auto o = buildObject(doc->root, ctx);
    // An empty path means the built object itself; any other path is looked up below it. The
    // resolver must be set before runFixups(), which settles references only once the whole tree
    // exists, so a component may name a child built after it.
    ctx.resolveObject = [&o](const std::string& path) -> Object* { return path.empty() ? o.get() : o->findChild(path); };
    ctx.runFixups();
    return o;
}

TEST_F(ContentTest, AChildRecipeCanChangeAChildTheTemplateBrought) {
    LoadContext ctx;
    std::optional<JsonDocument> doc;
    auto o = buildFromText(R"({"template": "Squad/a soldier", "name": "Changed",
        "children": [{"modify": "Health/Bar", "name": "Long bar", "scale": [3, 1, 1]},
                     {"modify": "Health", "active": true},
                     {"name": "Extra"}]})", ctx, doc);
    ASSERT_TRUE(ctx.ok()) << ctx.errors[0];
    ASSERT_EQ(o->childCount(), 2u);  // Health, and the added one
    EXPECT_TRUE(o->findChild("Health")->activeSelf());
    Object* bar = o->findChild("Health/Long bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->localScale(), Vec3(3, 1, 1));
    // The template's own reference to the bar follows the copy.
    EXPECT_EQ(o->getComponent<Soldier>()->parts[0].get(), bar);
    EXPECT_EQ(o->child(1)->name(), "Extra");
}

TEST_F(ContentTest, ChangingAChildThatIsNotThereIsAnError) {
    LoadContext ctx;
    std::optional<JsonDocument> doc;
    // The returned object is not needed: problems met while building are collected in ctx.errors.
    buildFromText(R"({"template": "Squad/a soldier", "children": [{"modify": "Nothing", "active": true}]})", ctx, doc);
    ASSERT_FALSE(ctx.ok());
    EXPECT_NE(ctx.errors[0].find("there is no child \"Nothing\" to change"), std::string::npos) << ctx.errors[0];
}

}  // namespace
