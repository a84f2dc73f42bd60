#pragma once
// The level data as its file says, read afresh beside the shared cached copy, so that a
// test can tell whether anything wrote into the copy every scene shares.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/content.h"
#include "engine/content/json.h"
#include "game/data/LevelData.h"

namespace testing_support {

// Every registered field of a level table, as one JSON object.
inline engine::Json levelDataFields(const Vexhold::LevelData& d) {
    return engine::registry().dumpFields(*engine::registry().find<Vexhold::LevelData>(), &d);
}

// The fields of "Level data" loaded from its file now, not from the cache; null when it
// does not load.
inline engine::Json levelDataFieldsFromFile() {
    std::ifstream in(engine::content().fileOf("Level data"));
    std::stringstream text;
    text << in.rdbuf();
    engine::JsonError err;
    auto doc = engine::parseJson(text.str(), "resources/Level data.json", err);
    if (!doc) return nullptr;
    std::vector<std::string> errors;
    auto fresh = std::dynamic_pointer_cast<Vexhold::LevelData>(engine::content().loadJsonAsset(*doc, "Level data", errors));
    return fresh ? levelDataFields(*fresh) : engine::Json(nullptr);
}

}  // namespace testing_support
