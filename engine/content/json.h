#pragma once
// JSON with comments (// and /* */) and trailing commas, read into nlohmann::json while
// remembering the line of every value, so that content errors can name file, line and field.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/files.h"

namespace engine {

using Json = nlohmann::json;

struct JsonDocument {
    std::string file;  // for messages
    Json root;
    // JSON pointer ("/components/0/lives") to the line its value starts on.
    std::unordered_map<std::string, int> lines;
    int lineOf(const std::string& pointer) const;
};

struct JsonError {
    std::string file;
    int line = 0;
    int column = 0;
    std::string message;
    // "file:line:column: message"
    std::string text() const;
};

// `text` with control characters written as escapes (\n, \u0001): names taken from a
// file stay on the one line of the message that quotes them.
std::string oneLine(std::string_view text);

// Parses `text`; on failure returns nothing and fills `error`.
std::optional<JsonDocument> parseJson(std::string_view text, const std::string& file, JsonError& error);
// Reads and parses a regular file of at most `maxBytes` (content files by default; see engine/core/files.h).
std::optional<JsonDocument> readJsonFile(const std::string& path, const std::string& shownName, JsonError& error,
                                         size_t maxBytes = files::kContentLimit);

}  // namespace engine
