#pragma once
// What the renderer did in one frame.

#include <cstdint>

namespace engine {

struct RenderStats {
    uint32_t drawCalls = 0;  // every glDraw* call, scene and overlay
    uint32_t triangles = 0;  // triangles submitted, instances included
    uint32_t instances = 0;  // mesh instances drawn
    uint32_t particles = 0;  // particle quads drawn
    uint32_t culled = 0;     // renderers and particle systems outside every camera's view
    uint32_t textureUploads = 0;
    uint32_t meshUploads = 0;
};

}  // namespace engine
