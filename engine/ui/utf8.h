#pragma once
// UTF-8 to code points; a broken sequence reads as U+FFFD.
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine::ui {

std::vector<uint32_t> decodeUtf8(std::string_view s);

}  // namespace engine::ui
