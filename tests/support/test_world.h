#pragma once
// A fresh world for one test, with the log kept off the console and captured.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace testing_support {

class WorldTest : public ::testing::Test {
protected:
    WorldTest() { engine::log::setConsole(false); }
    ~WorldTest() override { engine::log::setConsole(true); }
    // Runs n frames of 1/60 s.
    void frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) world.frame(dt);
    }
    engine::log::Capture logs;
    engine::World world;
};

}  // namespace testing_support
