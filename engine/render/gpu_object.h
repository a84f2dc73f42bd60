#pragma once
// What the renderer keeps on the graphics device for an asset (buffers, a texture). Assets
// hold it opaquely; the renderer that made it knows what it is.
#include <cstdint>

namespace engine::render {

struct GpuObject {
    virtual ~GpuObject() = default;
    uint64_t device = 0;  // the device (context) it lives on
};

}  // namespace engine::render
