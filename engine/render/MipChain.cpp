/*
 * Halves an image with a box filter; feeding each result back in gives the whole chain.
 */
#include "engine/render/MipChain.h"

#include <algorithm>
#include <cstddef>

namespace engine {

void MipChain::Next(const uint8_t* source, int width, int height, int channels,
                    std::vector<uint8_t>& out) {
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    out.resize(static_cast<size_t>(w) * h * channels);
    auto at = [&](int x, int y, int c) {
        // With a side of 1 the second sample repeats the first, so dividing by 4 still gives the
        // mean.
        x = std::min(x, width - 1);
        y = std::min(y, height - 1);
        return static_cast<unsigned>(source[(static_cast<size_t>(y) * width + x) * channels + c]);
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < channels; ++c) {
                const unsigned sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) +
                                     at(2 * x, 2 * y + 1, c) + at(2 * x + 1, 2 * y + 1, c);
                // Adding 2 rounds to nearest: a sum of 6 gives 2, not 1.
                out[(static_cast<size_t>(y) * w + x) * channels + c] =
                    static_cast<uint8_t>((sum + 2) / 4);
            }
        }
    }
}

}  // namespace engine
