#pragma once
// The key names content and code use ("a", "left shift", "f3"), numbered for the input tables.
#include <string_view>

namespace engine::keyboard {

// The number of named keys.
int keyCount();
// The index of a key name, or -1 when the name is unknown.
int keyIndex(std::string_view name);
std::string_view keyName(int index);

}  // namespace engine::keyboard
