#pragma once
// PNG files in and out (stb_image / stb_image_write).
#include <cstdint>
#include <string>
#include <vector>

namespace engine::render {

// RGBA8 rows top to bottom.
bool readPng(const std::string& file, std::vector<uint8_t>& rgba, int& width, int& height, std::string& error);
bool writePng(const std::string& file, const uint8_t* rgba, int width, int height, std::string& error);

}  // namespace engine::render
