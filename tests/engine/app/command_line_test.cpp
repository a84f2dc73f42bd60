// The command line and links.
#include <gtest/gtest.h>

#include "engine/app/app.h"
#include "engine/app/open_link.h"
#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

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
        {{"--version", "--help"}, ParseOutcome::ExitOk, "vexhold 0"},
        {{"--frames", "ten"}, ParseOutcome::Error, "vexhold: --frames needs a whole number of frames, not \"ten\"; try --help"},
        {{"--frames", "-3"}, ParseOutcome::Error, "--frames needs"},
        {{"--scene"}, ParseOutcome::Error, "--scene needs a scene name"},
        {{"--scene", "--headless"}, ParseOutcome::Error, "--scene needs a scene name"},
        {{"--seconds", "nan"}, ParseOutcome::Error, "--seconds needs"},
        {{"--fly"}, ParseOutcome::Error, "vexhold: unknown argument \"--fly\"; try --help"},
        // A bad argument wins over help and version, wherever it stands.
        {{"--version", "--fly"}, ParseOutcome::Error, "unknown argument \"--fly\""},
        {{"--fly", "--help"}, ParseOutcome::Error, "unknown argument \"--fly\""},
        {{"--help", "--seed", "x"}, ParseOutcome::Error, "--seed needs a whole number, not \"x\""},
        {{"--size", "800x600"}, ParseOutcome::Run, ""},
        {{"--size", "64x16384"}, ParseOutcome::Run, ""},
        {{"--size", "800"}, ParseOutcome::Error, "--size needs WIDTHxHEIGHT from 64x64 to 16384x16384, not \"800\""},
        {{"--size", "10x10"}, ParseOutcome::Error, "from 64x64 to 16384x16384, not \"10x10\""},
        {{"--size", "16385x600"}, ParseOutcome::Error, "from 64x64 to 16384x16384, not \"16385x600\""},
        {{"--size", "800x99999999999"}, ParseOutcome::Error, "--size needs"},
        {{"--size"}, ParseOutcome::Error, "--size needs"},
    };
    for (const Case& c : cases) {
        AppOptions o;
        std::string message;
        EXPECT_EQ(parseCommandLine(c.args, o, message), c.outcome) << c.args[0];
        EXPECT_NE(message.find(c.inMessage), std::string::npos) << message;
        if (c.outcome == ParseOutcome::Error) {
            // One line that points at the help, never the whole usage.
            EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
            EXPECT_TRUE(message.ends_with("; try --help\n")) << message;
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
    parseCommandLine({"--no-ads"}, o, m);
    EXPECT_TRUE(o.noAds);
}

TEST(Links, OnlyHttpAndHttpsWithoutSpacesOrControls) {
    EXPECT_TRUE(isOpenableLink("https://example.org/store?id=game.vexhold"));
    EXPECT_TRUE(isOpenableLink("http://example.org"));
    EXPECT_FALSE(isOpenableLink("file:///etc/passwd"));
    EXPECT_FALSE(isOpenableLink("javascript:alert(1)"));
    EXPECT_FALSE(isOpenableLink("https://"));
    EXPECT_FALSE(isOpenableLink("https://a.org/ --help"));
    EXPECT_FALSE(isOpenableLink("https://a.org/\n; rm -rf ~"));
    EXPECT_FALSE(isOpenableLink("--new-window"));
    EXPECT_TRUE(isOpenableLink("http://localhost:8080/x"));
    EXPECT_TRUE(isOpenableLink("https://a.org?q=1"));
    // Every link names a host, and nothing a browser could take for an option or a file.
    for (const char* noHost : {"https:///etc/passwd", "http://--help", "https://-x.org/", "http://:80/",
                               "https://user@evil.org/", "https://a.org:/", "https://a.org:99999999/", "http://?q", "https://#x"})
        EXPECT_FALSE(isOpenableLink(noHost)) << noHost;
}

// A browser that stays open until the test lets it go: the call must come back first.
TEST(Links, OpeningALinkDoesNotWaitForTheBrowser) {
    testing_support::TempDir dir;
    const std::string seen = (dir.path / "seen").string();
    const std::string gate = (dir.path / "gate").string();
    const std::string done = (dir.path / "done").string();
    {
        std::ofstream fake(dir.path / "xdg-open");
        fake << "#!/bin/sh\n"
             << "printf '%s' \"$1\" > '" << seen << ".part'\n"
             << "mv '" << seen << ".part' '" << seen << "'\n"
             << "n=0\n"
             << "while [ ! -e '" << gate << "' ] && [ $n -lt 200 ]; do sleep 0.05; n=$((n+1)); done\n"
             << "touch '" << done << "'\n";
    }
    std::filesystem::permissions(dir.path / "xdg-open", std::filesystem::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    const std::string oldOff = std::getenv("VEXHOLD_NO_BROWSER") ? std::getenv("VEXHOLD_NO_BROWSER") : "";
    setenv("PATH", (dir.str() + ":" + oldPath).c_str(), 1);
    unsetenv("VEXHOLD_NO_BROWSER");
    log::Capture logs;
    const bool opened = openLink("https://example.org/page");
    EXPECT_FALSE(std::filesystem::exists(done)) << "the call waited for the browser to close";
    std::ofstream(gate).put('\n');
    setenv("PATH", oldPath.c_str(), 1);
    if (!oldOff.empty()) setenv("VEXHOLD_NO_BROWSER", oldOff.c_str(), 1);
    EXPECT_TRUE(opened);
    std::string got;
    for (int i = 0; i < 200 && !std::filesystem::exists(done); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::ifstream in(seen);
    std::getline(in, got);
    EXPECT_EQ(got, "https://example.org/page");
}

}  // namespace
