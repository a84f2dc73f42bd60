// The whole program with the renderer's demo scene: headless it runs and refuses
// screenshots with a clear line; with a display its screenshot shows the scene.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/render/image_files.h"

namespace {

namespace fs = std::filesystem;

// Runs the built program as a child process through the shell and judges it by its exit code, its
// standard error and the PNG it leaves. run() supplies a data folder private to the running test
// and the tests add their own arguments. The fixture deletes that folder in TearDown, so results
// must be read inside the test body.
struct Outcome {
    int code;
    std::string err;
};

// Each test has its own folder: the test runner may run them side by side.
fs::path testDir() {
    // current_test_info() is null outside a running test, so call this from a test body or its
    // set-up and tear-down. The name leaves out the suite, so two suites here must not share a
    // test name.
    return fs::path(::testing::TempDir()) / ("vexhold_render_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
}

Outcome run(const std::string& args) {
    const fs::path dir = testDir();
    // The shell opens err.txt before the program starts, so the folder has to exist by now.
    fs::create_directories(dir);
    const std::string err = (dir / "err.txt").string();
    const std::string cmd = std::string("SDL_AUDIODRIVER=dummy \"") + VEXHOLD_EXECUTABLE + "\" --data-dir \"" + dir.string() + "\" " +
                            args + " >/dev/null 2>\"" + err + "\"";
    const int status = std::system(cmd.c_str());
    std::ifstream in(err);
    std::stringstream ss;
    ss << in.rdbuf();
    // std::system gives a wait status, not an exit code. Anything but a normal exit becomes -1,
    // which matches neither the 0 nor the 1 the tests expect.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ss.str()};
}

std::string writeScript(const std::string& text) {
    const std::string file = (testDir() / "demo.steps").string();
    fs::create_directories(testDir());
    std::ofstream(file) << text;
    return file;
}

class RenderDemoRun : public ::testing::Test {
protected:
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed delete from throwing.
        fs::remove_all(testDir(), ec);
    }
};

TEST_F(RenderDemoRun, RunsHeadlessWithoutErrors) {
    const Outcome r = run("--headless --scene RenderDemo --frames 30");
    EXPECT_EQ(r.code, 0) << r.err;
    // Leaving off the first letter matches both "Error" and "error".
    EXPECT_EQ(r.err.find("rror"), std::string::npos) << r.err;
}

TEST_F(RenderDemoRun, HeadlessScreenshotsFailWithAClearLine) {
    const Outcome r = run("--headless --scene RenderDemo --frames 2 --screenshot /tmp/never.png");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("there is no window to capture (headless run)"), std::string::npos) << r.err;

    const std::string script = writeScript(R"({"do": "load", "scene": "RenderDemo"}
{"do": "frames", "n": 2}
{"do": "pointer", "world": [-0.6, 1, 2.2], "action": "click"}
{"do": "key", "name": "f3", "action": "tap"}
{"do": "frames", "n": 3}
{"do": "screenshot", "file": "/tmp/never.png"}
)");
    const Outcome s = run("--headless --script \"" + script + "\"");
    EXPECT_EQ(s.code, 1);
    // The 6 is the screenshot's place in the script, one step to a line.
    EXPECT_NE(s.err.find("demo.steps:6: screenshot /tmp/never.png: there is no window to capture (headless run)"),
              std::string::npos)
        << s.err;
}

TEST_F(RenderDemoRun, TheWindowedScreenshotShowsTheScene) {
    fs::create_directories(testDir());
    const std::string file = (testDir() / "demo.png").string();
    std::remove(file.c_str());
    const Outcome r = run("--scene RenderDemo --frames 20 --size 640x360 --screenshot \"" + file + "\"");
    // The skip comes before the exit code check, or a machine without a display would fail here.
    if (r.err.find("Window: cannot open") != std::string::npos) GTEST_SKIP() << "no display";
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(engine::render::readPng(file, px, w, h, error)) << error;
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 360);
    // Sky blue at the top, grass green at the bottom, and the blue ball in between.
    auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; };
    // Four bytes a pixel, rows from the top: (320, 5) starts at (5 * 640 + 320) * 4 = 14080, and
    // index 0 is red, 1 green, 2 blue.
    EXPECT_GT(at(320, 5)[2], at(320, 5)[0]);
    EXPECT_GT(at(320, 350)[1], at(320, 350)[0]);
    EXPECT_GT(at(320, 350)[1], at(320, 350)[2]);
    std::remove(file.c_str());
}

}  // namespace
