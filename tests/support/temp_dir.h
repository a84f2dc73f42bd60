/*
 * Gives each TempDir object its own directory, named from the process id and a per-process counter
 * so that runs side by side do not share one.
 */
#pragma once
#include <filesystem>
#include <string>

#include <unistd.h>

namespace testing_support {

// A fresh folder under the system's temporary folder, removed afterwards.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        static int n = 0;
        path = std::filesystem::temp_directory_path() /
               ("vexhold-test-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        // The error_code overload reports a failed removal here instead of throwing, which in a
        // destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string str() const { return path.string(); }
};

}  // namespace testing_support
