#pragma once
// A picture read back from a GL framebuffer (RGBA8, bottom row first) and the few questions the
// picture tests ask of it: one pixel's colour, and how many pixels of a region pass a test.
// Colours are 0..1. A test may look at RGBA (a glm::vec4 parameter) or only RGB (glm::vec3).
// Regions are clipped to the picture; coordinates are pixels from the bottom-left corner.

#include <glm/glm.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace testing_support {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // bottom row first

    glm::vec4 At(int x, int yFromBottom) const {
        const size_t i = (static_cast<size_t>(yFromBottom) * width + x) * 4;
        return glm::vec4(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]) / 255.0f;
    }

    // Pixels in [x0, x1) × [y0, y1) for which `pred` holds.
    template <typename Pred>
    int Count(int x0, int y0, int x1, int y1, Pred pred) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
                if (Holds(pred, At(x, y)))
                    ++n;
            }
        }
        return n;
    }
    // Pixels of the square of half side `half` about `centre` for which `pred` holds.
    template <typename Pred>
    int Count(glm::ivec2 centre, int half, Pred pred) const {
        return Count(centre.x - half, centre.y - half, centre.x + half, centre.y + half, pred);
    }
    // The share (0..1) of the pixels of `r` (x0, y0, x1, y1) for which `pred` holds; 0 when the
    // region lies outside the picture.
    template <typename Pred>
    double Share(glm::ivec4 r, Pred pred) const {
        const long all = static_cast<long>(std::max(0, std::min(width, r.z) - std::max(0, r.x))) *
                         std::max(0, std::min(height, r.w) - std::max(0, r.y));
        return all ? static_cast<double>(Count(r.x, r.y, r.z, r.w, pred)) / all : 0.0;
    }

private:
    template <typename Pred>
    static bool Holds(const Pred& pred, const glm::vec4& c) {
        if constexpr (std::is_invocable_r_v<bool, const Pred&, const glm::vec4&>)
            return pred(c);
        else
            return pred(glm::vec3(c));
    }
};

}  // namespace testing_support
