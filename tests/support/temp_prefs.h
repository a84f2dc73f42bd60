#pragma once
// Points the game's preference store at a fresh folder for one test.
#include "engine/prefs/prefs.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

struct TempPrefs {
    TempDir dir;
    TempPrefs() { engine::prefs().open(dir.str()); }
    ~TempPrefs() { engine::prefs().close(); }
};

}  // namespace testing_support
