// Numbers read from content: finite and inside their field's range, or the default one.
#include <gmock/gmock.h>

#include "engine/content/content.h"
#include "tests/support/test_types.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

struct Cell {
    int count = 0;
    static void reflect(TypeBuilder<Cell>& t) { t.field("count", &Cell::count); }
};

struct Gauge : Component {
    float level = 0;            // the default range
    int count = 0;              // a count: not negative
    int8_t small = 0;           // the type's own limits
    Vec3 size{1, 1, 1};         // a size: above 0
    std::vector<float> heights;  // each entry in range
    Cell cell;                  // a record inside a ranged field keeps its own range
    static void reflect(TypeBuilder<Gauge>& t) {
        t.field("level", &Gauge::level)
            .field("count", &Gauge::count, NumberRange::nonNegative(100))
            .field("small", &Gauge::small)
            .field("size", &Gauge::size, NumberRange::positive(50))
            .field("heights", &Gauge::heights, NumberRange::between(-10, 10))
            .field("cell", &Gauge::cell, NumberRange::between(5, 6));
    }
};

class NumberRanges : public testing_support::WorldTest {
protected:
    NumberRanges() {
        registry().add<Cell>("Cell");
        registry().add<Gauge>("Gauge");
    }
    // The errors of building the object `json` describes.
    static std::vector<std::string> buildErrors(const std::string& json, const std::string& file) {
        JsonError err;
        auto doc = parseJson(json, file, err);
        EXPECT_TRUE(doc) << err.text();
        if (!doc) return {err.text()};
        LoadContext ctx;
        ctx.doc = &*doc;
        ctx.file = file;
        buildObject(doc->root, ctx);
        return ctx.errors;
    }
    // The first error of an object with a Gauge of these fields, or "" when it loads.
    static std::string errorOf(const std::string& fields) {
        const auto errors = buildErrors(R"({"components": [{"type": "Gauge", )" + fields + "}]}", "gauge.json");
        EXPECT_LE(errors.size(), 2u);  // the field's line, and "the object could not be read"
        return errors.empty() ? std::string() : errors.front();
    }
};

struct RangeCase {
    const char* fields;
    const char* error;  // "" when the value is taken
};

TEST_F(NumberRanges, EveryNumberIsCheckedAgainstItsFieldsRange) {
    const RangeCase cases[] = {
        {R"("level": -2.5)", ""},
        {R"("level": 1e12)", "field 'components/0/level': 1000000000000 is out of range: expected a number from -1000000 to 1000000"},
        {R"("level": 1e308)", "field 'components/0/level': 1e+308 is out of range"},
        {R"("level": -1e9)", "field 'components/0/level': -1000000000 is out of range"},
        {R"("count": 100)", ""},
        {R"("count": -1)", "field 'components/0/count': -1 is out of range: expected a number from 0 to 100"},
        {R"("count": 2147483648)", "field 'components/0/count': 2147483648 is out of range"},
        {R"("count": 9223372036854775807)", "field 'components/0/count': 9.223372036854776e+18 is out of range"},
        {R"("small": 127)", ""},
        {R"("small": 300)", "field 'components/0/small': 300 is out of range: expected a number from -128 to 127"},
        {R"("size": [1, 0.5, 50])", ""},
        {R"("size": [1, 0, 1])", "field 'components/0/size/1': 0 is out of range: expected a number above 0, up to 50"},
        {R"("size": [2147483648, 1, 1])", "field 'components/0/size/0': 2147483648 is out of range"},
        {R"("heights": [0, -10, 10])", ""},
        {R"("heights": [0, 11])", "field 'components/0/heights/1': 11 is out of range: expected a number from -10 to 10"},
        {R"("cell": {"count": 7})", ""},
        {R"("cell": {"count": 2000000})", "field 'components/0/cell/count': 2000000 is out of range: expected a number from -1000000 to 1000000"},
    };
    for (const RangeCase& c : cases) {
        const std::string e = errorOf(c.fields);
        if (*c.error == '\0')
            EXPECT_EQ(e, "") << c.fields;
        else
            EXPECT_THAT(e, ::testing::HasSubstr(std::string("gauge.json:1: ") + c.error)) << c.fields;
    }
}

TEST_F(NumberRanges, AnObjectsScaleIsAboveZeroAndItsPoseFinite) {
    const RangeCase cases[] = {
        {R"("scale": [0.01, 3.6, 56])", ""},
        {R"("scale": [1, -1, 1])", "field 'scale/1': -1 is out of range: expected a number above 0, up to 10000"},
        {R"("scale": [1, 0, 1])", "field 'scale/1': 0 is out of range"},
        {R"("position": [1e7, 0, 0])", "field 'position/0': 10000000 is out of range"},
        {R"("rotation": [0, 1e300, 0])", "field 'rotation/1': 1e+300 is out of range"},
    };
    for (const RangeCase& c : cases) {
        const auto errors = buildErrors(std::string("{") + c.fields + "}", "object.json");
        if (*c.error == '\0')
            EXPECT_THAT(errors, ::testing::IsEmpty()) << c.fields;
        else
            EXPECT_THAT(errors, ::testing::Contains(::testing::HasSubstr(c.error))) << c.fields;
    }
}

}  // namespace
