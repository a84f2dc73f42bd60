// The command line and links.
#include <gtest/gtest.h>

#include "engine/app/app.h"
#include "engine/app/open_link.h"

using namespace engine;

namespace {

// Runs parseCommandLine over a table of argument lists, checking the outcome and a fragment of the
// message for each, then reads back the options it filled in. A second test hands isOpenableLink
// strings it must accept or refuse. The tests share no state.
struct Case {
    std::vector<std::string> args;
    ParseOutcome outcome;
    const char* inMessage;
};

TEST(CommandLine, ParsesOptionsAndRefusesBadOnes) {
    const Case cases[] = {
        {{"--headless", "--scene", "Menu", "--frames", "10", "--seed", "42"}, ParseOutcome::Run, ""},
        {{"--help"}, ParseOutcome::ExitOk, "usage: vexhold"},
        {{"--version"}, ParseOutcome::ExitOk, "vexhold "},
        {{"--frames", "ten"}, ParseOutcome::Error, "--frames needs a whole number of frames, not \"ten\""},
        {{"--frames", "-3"}, ParseOutcome::Error, "--frames needs"},
        {{"--scene"}, ParseOutcome::Error, "--scene needs a scene name"},
        {{"--scene", "--headless"}, ParseOutcome::Error, "--scene needs a scene name"},
        {{"--seconds", "nan"}, ParseOutcome::Error, "--seconds needs"},
        {{"--fly"}, ParseOutcome::Error, "unknown argument \"--fly\""},
        {{"--size", "800x600"}, ParseOutcome::Run, ""},
        {{"--size", "800"}, ParseOutcome::Error, "--size needs"},
    };
    for (const Case& c : cases) {
        AppOptions o;
        std::string message;
        EXPECT_EQ(parseCommandLine(c.args, o, message), c.outcome) << c.args[0];
        // An empty inMessage is found at position 0 of any string, so the Run rows check the
        // outcome alone.
        EXPECT_NE(message.find(c.inMessage), std::string::npos) << message;
        if (c.outcome == ParseOutcome::Error) {
            EXPECT_NE(message.find("usage:"), std::string::npos);
        }
    }
    AppOptions o;
    std::string m;
    parseCommandLine({"--headless", "--scene", "Menu", "--frames", "10", "--seed", "42"}, o, m);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scene, "Menu");
    EXPECT_EQ(o.frames, 10);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_FALSE(o.noAds);
    // The same options object goes in again, so this shows the flag being switched on; it says
    // nothing about the fields set by the parse before.
    parseCommandLine({"--no-ads"}, o, m);
    EXPECT_TRUE(o.noAds);
}

TEST(Links, OnlyHttpAndHttpsWithoutSpacesOrControls) {
    EXPECT_TRUE(isOpenableLink("https://example.org/store?id=game.vexhold"));
    EXPECT_TRUE(isOpenableLink("http://example.org"));
    EXPECT_FALSE(isOpenableLink("file:///etc/passwd"));
    EXPECT_FALSE(isOpenableLink("javascript:alert(1)"));
    EXPECT_FALSE(isOpenableLink("https://"));
    // This string and the next begin like valid https links, so the refusal has to come from the
    // space or the newline further in.
    EXPECT_FALSE(isOpenableLink("https://a.org/ --help"));
    EXPECT_FALSE(isOpenableLink("https://a.org/\n; rm -rf ~"));
    EXPECT_FALSE(isOpenableLink("--new-window"));
}

}  // namespace
