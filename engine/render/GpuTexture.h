#pragma once
// The GL copy of a texture (internal to the renderer).

#include "engine/render/GlObjects.h"

#include <cstdint>

namespace engine {

struct GpuTexture {
    gl::TextureName texture;
    uint64_t version = 0;  // the texture version uploaded
    int width = 0;
    int height = 0;
    // Render targets only.
    gl::Framebuffer framebuffer;
    gl::Renderbuffer depth;
};

}  // namespace engine
