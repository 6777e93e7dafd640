#pragma once
// Internal: the mipmap levels of a CPU texture, made on the CPU. glGenerateMipmap would do the
// same on the GPU, but a software driver compiles blit shaders for it on the first use, which
// lands in the first frame of every start; a 2 × 2 box filter is what it computes anyway.

#include <cstdint>
#include <vector>

namespace engine {

class MipChain {
public:
    // The level below `source` (width × height pixels of `channels` bytes, rows packed):
    // floor(side / 2) per side, at least 1, each pixel the rounded mean of the up to four
    // pixels it covers (a side of 1 averages along the other only). Written to `out`, resized.
    static void Next(const uint8_t* source, int width, int height, int channels,
                     std::vector<uint8_t>& out);
};

}  // namespace engine
