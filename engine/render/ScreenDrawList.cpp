/*
 * Turns coloured quads into vertices, indices and batches that can be drawn in order. AddQuad
 * appends to all three arrays together, so each batch covers one contiguous run of the index
 * array. Batches keep the raw texture pointer, so a texture has to outlive the list's use of it.
 */
#include "engine/render/ScreenDrawList.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Channels are clamped, then rounded: (1, 0.5, 0, 1) becomes bytes 255, 128, 0, 255, packed as
// 0xFF0080FF.
uint32_t ScreenDrawList::PackColor(const glm::vec4& c) {
    auto byte = [](float v) {
        return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

void ScreenDrawList::AddQuad(const glm::vec2 (&corners)[4], const glm::vec2 (&uvs)[4],
                             const glm::vec4& color, const Texture* texture,
                             ScreenTextureMode mode) {
    // Only the last batch is considered, even if an earlier one has the same texture, because
    // joining an earlier batch would change the order in which overlapping quads are painted.
    if (batches.empty() || batches.back().texture != texture || batches.back().mode != mode) {
        batches.push_back({texture, mode, static_cast<uint32_t>(indices.size()), 0});
    }
    uint32_t base = static_cast<uint32_t>(vertices.size());
    uint32_t packed = PackColor(color);
    for (int i = 0; i < 4; ++i)
        vertices.push_back({corners[i], uvs[i], packed});
    // Two triangles share the diagonal from corner 0 to corner 2; a second quad has base 4 and
    // adds 4, 5, 6, 4, 6, 7.
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    batches.back().indexCount += 6;
}

}  // namespace engine
