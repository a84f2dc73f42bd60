// Script steps with a value of the wrong kind or out of range are refused when the script
// is read, with the line that holds them.
#include <gtest/gtest.h>

#include "engine/app/driver.h"
#include "engine/modules/input_steps.h"

using namespace engine;

namespace {

// Feeds the driver short scripts through loadText, which must refuse them while reading; no step
// is run here. Each bad row is placed on the second line of a script, and the error has to name
// that line, contain the expected fragment and stay on a single line. A second test loads steps of
// the same kinds with acceptable values, so that the checks cannot pass by refusing everything.
TEST(DriverValues, WrongKindsAndOutOfRangeNumbersAreRefusedWithTheirLine) {
    // Called before the first loadText, so whatever steps it adds are already known when the rows
    // are read.
    addInputDriverSteps();
    const std::pair<const char*, const char*> cases[] = {
        {R"({"do":"setPref","key":"k","int":"x"})", "\"int\" must be a whole number"},
        {R"({"do":"setPref","key":"k","int":1e30})", "\"int\" must be a whole number from -2147483648 to 2147483647"},
        {R"({"do":"setPref","key":"k","int":2.5})", "\"int\" must be a whole number"},
        {R"({"do":"setPref","key":"k","float":1e300})", "\"float\" must be a number"},
        {R"({"do":"setPref","key":7,"int":1})", "\"key\" must be a string"},
        {R"({"do":"setPref","key":"k","delete":"yes"})", "\"delete\" must be true or false"},
        {R"({"do":"frames","n":"ten"})", "\"n\" must be a whole number"},
        {R"({"do":"frames","n":1e30})", "\"n\" must be a whole number"},
        {R"({"do":"seconds","s":"2"})", "\"s\" must be a number"},
        {R"({"do":"seconds","s":1e300})", "\"s\" must be a number from 0 to"},
        {R"({"do":"seconds","s":-1})", "\"s\" must be a number from 0 to"},
        {R"({"do":"quit","code":"0"})", "\"code\" must be a whole number from 0 to 255"},
        {R"({"do":"quit","code":1000})", "\"code\" must be a whole number from 0 to 255"},
        {R"({"do":"load","scene":3})", "\"scene\" must be a string"},
        {R"({"do":"log","text":["a"]})", "\"text\" must be a string"},
        {R"({"do":"timeScale","value":"fast"})", "\"value\" must be a number"},
        {R"({"do":"dump","tag":1})", "\"tag\" must be a string"},
        {R"({"do":"dump","path":"A","children":"no"})", "\"children\" must be true or false"},
        {R"({"do":"expect","pref":1,"equals":1})", "\"pref\" must be a string"},
        {R"({"do":"expect","count":"Enemy","equals":1,"tolerance":"x"})", "\"tolerance\" must be a number"},
        {R"({"do":"getPref","key":{}})", "\"key\" must be a string"},
        {R"({"do":"call","path":"A","component":"B","method":"c","arg":{"object":5}})", "\"object\" must be an object path"},
        {R"({"do":"pointer","x":1e300,"y":0})", "lies outside"},
        {R"({"do":"touch","x":0,"y":0,"id":1e20})", "lies outside"},
        {R"({"do":"log","te\nxt" 5})", "expected ':' after \"te\\nxt\""},  // stays one line
        {R"({"do":"lo\ng"})", "unknown step \"lo\\ng\""},
    };
    for (const auto& [line, expected] : cases) {
        // A new driver for each row keeps one refused script from affecting the next.
        Driver d;
        std::string error;
        const std::string text = std::string("{\"do\": \"frames\", \"n\": 1}\n") + line + "\n";
        EXPECT_FALSE(d.loadText(text, "bad.steps", error)) << line;
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // "starts with" check.
        EXPECT_EQ(error.rfind("bad.steps:2: ", 0), 0u) << line << " -> " << error;
        EXPECT_NE(error.find(expected), std::string::npos) << line << " -> " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
}

TEST(DriverValues, WellFormedStepsStillRead) {
    Driver d;
    std::string error;
    // The lowest 32-bit integer is still in range, and 3.0 passes as a whole number despite its
    // decimal point, where 2.5 is refused above.
    EXPECT_TRUE(d.loadText(R"({"do":"setPref","key":"k","int":-2147483648}
{"do":"setPref","key":"k","int":3.0}
{"do":"setPref","key":"f","float":0.25}
{"do":"seconds","s":2.5}
{"do":"frames","n":10}
{"do":"expect","scene":"Menu","equals":"Menu"}
{"do":"quit","code":3}
)", "good.steps", error))
        << error;
}

}  // namespace
