// libFuzzer target: the JSON reader. Whatever it accepts must be well-formed text that
// dumps again and reads back the same; whatever it refuses must say where.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/content/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::JsonError err;
    auto doc = engine::parseJson(text, "fuzz.json", err);
    if (!doc) {
        if (err.line < 1 || err.message.empty()) std::abort();
        return 0;
    }
    // Throws (and so aborts) on any string that is not valid UTF-8.
    const std::string dumped = doc->root.dump();
    auto again = engine::parseJson(dumped, "dumped.json", err);
    if (!again || again->root != doc->root) std::abort();
    for (const auto& [pointer, line] : doc->lines)
        if (line < 1 || doc->lineOf(pointer) != line) std::abort();
    return 0;
}
