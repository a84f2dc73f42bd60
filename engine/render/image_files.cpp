/*
 * Reads and writes PNG files as tightly packed RGBA8 through stb, with failure told by a false
 * result and a text in error.
 */
#include "engine/render/image_files.h"

// Kept private to this file so that other modules may use stb themselves.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <cstring>

namespace engine::render {

bool readPng(const std::string& file, std::vector<uint8_t>& rgba, int& width, int& height, std::string& error) {
    int channels = 0;
    // Asking for 4 channels makes stb expand grey and RGB pictures to RGBA. The file's own channel
    // count lands in channels and is not used.
    unsigned char* data = stbi_load(file.c_str(), &width, &height, &channels, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        error = std::string("not a readable PNG picture (") + (why ? why : "unknown reason") + ")";
        return false;
    }
    // The pixels are copied out because stb's buffer must go back through stbi_image_free.
    rgba.assign(data, data + static_cast<size_t>(width) * height * 4);
    stbi_image_free(data);
    return true;
}

bool writePng(const std::string& file, const uint8_t* rgba, int width, int height, std::string& error) {
    // The last argument is the row length in bytes: 4 per pixel, no padding.
    if (!stbi_write_png(file.c_str(), width, height, 4, rgba, width * 4)) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

}  // namespace engine::render
