#pragma once
// A test of the preference store: a fresh folder, the log kept off the console and caught.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

class QuietStoreTest : public ::testing::Test {
protected:
    QuietStoreTest() { engine::log::setConsole(false); }
    ~QuietStoreTest() override { engine::log::setConsole(true); }
    TempDir dir;
    engine::log::Capture logs;
};

}  // namespace testing_support
