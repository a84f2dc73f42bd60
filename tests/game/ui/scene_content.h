#pragma once
// A small content folder written for one test: a build list of empty scenes, and any
// resource files the test adds (level tables, animator controllers).
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/content.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

struct SceneContent {
    TempDir dir;
    explicit SceneContent(const std::vector<std::string>& scenes) {
        std::filesystem::create_directories(dir.path / "scenes");
        std::filesystem::create_directories(dir.path / "resources");
        std::string list = "{\"scenes\": [";
        for (size_t i = 0; i < scenes.size(); ++i) {
            list += (i ? ", \"" : "\"") + scenes[i] + "\"";
            write("scenes/" + scenes[i] + ".json", R"({"type": "Scene", "objects": [{"name": "Here"}]})");
        }
        write("scenes/build.json", list + "]}");
    }
    void write(const std::string& file, const std::string& text) {
        std::filesystem::create_directories((dir.path / file).parent_path());
        std::ofstream(dir.path / file) << text;
    }
    // Points the content index here (after the files are written).
    bool use() {
        engine::content().clearCache();
        return engine::content().setRoot(dir.str());
    }
};

// An animator controller with the one trigger "fade".
inline const char* fadeController() {
    return R"({"type": "AnimatorController", "parameters": [{"name": "fade", "type": "trigger"}],
              "defaultState": "Reveal", "states": [{"name": "Reveal", "clip": null}, {"name": "Fade", "clip": null}],
              "transitions": [{"from": "any", "to": "Fade", "conditions": [{"parameter": "fade"}]}]})";
}

}  // namespace testing_support
