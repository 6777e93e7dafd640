#pragma once
// Procedural textures. Sizes are in pixels; colours in [0, 1]; angles in degrees, 0 along +x
// (left to right), 90 along +y (bottom to top). Generators that take a seed give the same
// image for the same arguments on every machine. Noise, stripes at 0 or 90 degrees and blobs
// tile seamlessly.

#include "engine/render/Texture.h"

#include <memory>
#include <vector>

namespace engine {

class TextureFactory {
public:
    static std::shared_ptr<Texture> Solid(int width, int height, const glm::vec4& color);
    // `from` at the start edge to `to` at the far edge along `angleDegrees`.
    static std::shared_ptr<Texture> LinearGradient(int width, int height, const glm::vec4& from,
                                                   const glm::vec4& to, float angleDegrees = 90);
    // `inner` at the centre to `outer` at the edge midpoints (and beyond).
    static std::shared_ptr<Texture> RadialGradient(int width, int height, const glm::vec4& inner,
                                                   const glm::vec4& outer);
    // `count` pairs of stripes (a then b) across the texture; `softness` in [0, 1] blurs edges.
    static std::shared_ptr<Texture> Stripes(int width, int height, const glm::vec4& a,
                                            const glm::vec4& b, int count, float angleDegrees = 0,
                                            float softness = 0.1f);
    // Smooth value noise mixing `a` (0) to `b` (1): `cells` lattice cells per side for the
    // first octave, each further octave twice as fine at half the weight.
    static std::shared_ptr<Texture> Noise(int width, int height, const glm::vec4& a,
                                          const glm::vec4& b, int cells = 4, int octaves = 3,
                                          uint32_t seed = 1);
    // `count` soft round blobs of the given colours (picked in turn) on `background`; radii as
    // fractions of the texture's width.
    static std::shared_ptr<Texture> Blobs(int width, int height, const glm::vec4& background,
                                          const std::vector<glm::vec4>& colors, int count,
                                          float minRadius = 0.05f, float maxRadius = 0.15f,
                                          uint32_t seed = 1);
    // Two-colour checkerboard of `cells` squares per side.
    static std::shared_ptr<Texture> Checker(int width, int height, const glm::vec4& a,
                                            const glm::vec4& b, int cells = 8);
};

}  // namespace engine
