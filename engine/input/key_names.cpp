/*
 * Keeps one fixed list of key names and answers lookups both ways, name to index and index to
 * name. The list and its hash index are built together on first use and do not change afterwards,
 * so an index holds for the whole run. The order of the list sets the numbers: "a" is 0, "0" is 26
 * and "space" is 36.
 */
#include "engine/input/key_names.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace engine::keyboard {

namespace {

std::vector<std::string> makeNames() {
    std::vector<std::string> n;
    for (char c = 'a'; c <= 'z'; ++c) n.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c) n.emplace_back(1, c);
    for (const char* s : {"space", "escape", "return", "enter", "tab", "backspace", "delete", "insert", "home", "end",
                          "page up", "page down", "up", "down", "left", "right", "left shift", "right shift",
                          "left ctrl", "right ctrl", "left alt", "right alt", "-", "=", "[", "]", ";", "'", ",", ".",
                          "/", "\\", "`"})
        n.emplace_back(s);
    for (int i = 1; i <= 12; ++i) n.push_back("f" + std::to_string(i));
    return n;
}

struct Table {
    std::vector<std::string> names = makeNames();
    // The keys are views into the strings of names, so names has to be declared first and must
    // stay unchanged once this is filled.
    std::unordered_map<std::string_view, int> index;
    Table() {
        for (size_t i = 0; i < names.size(); ++i) index.emplace(names[i], static_cast<int>(i));
    }
};

const Table& table() {
    static const Table t;
    return t;
}

}  // namespace

int keyCount() { return static_cast<int>(table().names.size()); }

int keyIndex(std::string_view name) {
    const auto& idx = table().index;
    auto it = idx.find(name);
    return it == idx.end() ? -1 : it->second;
}

std::string_view keyName(int index) {
    const auto& n = table().names;
    return index >= 0 && index < static_cast<int>(n.size()) ? std::string_view(n[index]) : std::string_view();
}

}  // namespace engine::keyboard
