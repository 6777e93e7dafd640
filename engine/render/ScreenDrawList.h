#pragma once
// Screen-space geometry drawn over the scene (UI canvases, immediate labels): textured,
// coloured triangles in pixels with the origin at the bottom-left corner, in batches that share
// a texture. Built on the CPU each frame by the overlay sources; the renderer draws it.

#include "engine/render/Texture.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

enum class ScreenTextureMode {
    Color,  // texture colour times vertex colour
    Alpha,  // one-channel texture (a glyph atlas) as the alpha of the vertex colour
};

struct ScreenVertex {
    glm::vec2 position;  // pixels, bottom-left origin
    glm::vec2 uv;
    uint32_t color;  // RGBA8, red in the lowest byte
};

struct ScreenBatch {
    const Texture* texture;  // null: plain white
    ScreenTextureMode mode;
    uint32_t firstIndex;
    uint32_t indexCount;
};

struct ScreenDrawList {
    std::vector<ScreenVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<ScreenBatch> batches;

    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
    // A quad with corners listed around its rim (any winding); joins the last batch when that
    // has the same texture and mode.
    void AddQuad(const glm::vec2 (&corners)[4], const glm::vec2 (&uvs)[4], const glm::vec4& color,
                 const Texture* texture, ScreenTextureMode mode = ScreenTextureMode::Color);
    static uint32_t PackColor(const glm::vec4& color);
};

}  // namespace engine
