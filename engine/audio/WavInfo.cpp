/*
 * Walks the chunks of a RIFF/WAVE file from byte 12 on and returns at the first data chunk without
 * reading its samples. The format chunk has to come before it, because its block size turns the
 * data size into a frame count. Other chunks are skipped by their declared size. Every refusal
 * sets the error text and gives nullopt.
 */
#include "engine/audio/WavInfo.h"

#include <array>
#include <cstring>
#include <fstream>

namespace engine {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint32_t Le32(const unsigned char* p) {
    // Each byte is widened to unsigned first: a top byte of 0x80 or more shifted by 24 would not
    // fit a signed int.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

std::optional<WavInfo> WavInfo::Read(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "no such file";
        return std::nullopt;
    }
    const uint64_t fileSize = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (ec || !in) {
        error = "cannot be opened";
        return std::nullopt;
    }
    std::array<unsigned char, 12> riff{};
    if (!in.read(reinterpret_cast<char*>(riff.data()), riff.size()) ||
        std::memcmp(riff.data(), "RIFF", 4) != 0 || std::memcmp(riff.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return std::nullopt;
    }

    WavInfo info;
    bool haveFormat = false;
    int blockAlign = 0;
    uint64_t offset = riff.size();
    // Offsets are 64-bit, so adding a chunk size near 4 GiB cannot wrap round to an earlier place
    // in the file.
    while (offset + 8 <= fileSize) {
        std::array<unsigned char, 8> head{};
        in.seekg(static_cast<std::streamoff>(offset));
        if (!in.read(reinterpret_cast<char*>(head.data()), head.size()))
            break;
        const uint32_t size = Le32(head.data() + 4);
        const uint64_t body = offset + 8;
        if (std::memcmp(head.data(), "fmt ", 4) == 0) {
            if (size < 16 || body + size > fileSize) {
                error = "truncated format chunk";
                return std::nullopt;
            }
            std::array<unsigned char, 40> fmt{};
            const size_t want = size < fmt.size() ? size : fmt.size();
            if (!in.read(reinterpret_cast<char*>(fmt.data()), static_cast<std::streamsize>(want))) {
                error = "truncated format chunk";
                return std::nullopt;
            }
            uint16_t tag = Le16(fmt.data());
            // In an extensible chunk the real tag is the first two bytes of the sub-format at
            // offset 24, hence at least 26 bytes. A shorter one keeps the extensible tag and is
            // refused below.
            if (tag == kFormatExtensible && want >= 26)
                tag = Le16(fmt.data() + 24);
            info.channels = Le16(fmt.data() + 2);
            info.sampleRate = static_cast<int>(Le32(fmt.data() + 4));
            blockAlign = Le16(fmt.data() + 12);
            info.bitsPerSample = Le16(fmt.data() + 14);
            info.floatSamples = tag == kFormatFloat;
            const bool intOk =
                tag == kFormatPcm && (info.bitsPerSample == 8 || info.bitsPerSample == 16 ||
                                      info.bitsPerSample == 24 || info.bitsPerSample == 32);
            const bool floatOk = tag == kFormatFloat && info.bitsPerSample == 32;
            if (!intOk && !floatOk) {
                error = "unsupported sample format (tag " + std::to_string(tag) + ", " +
                        std::to_string(info.bitsPerSample) + " bits)";
                return std::nullopt;
            }
            // For 16-bit stereo the block must be 2 * 16 / 8 = 4 bytes. Passing this check also
            // means blockAlign is at least 1, which the division for the frame count relies on.
            if (info.channels < 1 || info.channels > 8 || info.sampleRate <= 0 ||
                blockAlign != info.channels * info.bitsPerSample / 8) {
                error = "inconsistent format chunk";
                return std::nullopt;
            }
            haveFormat = true;
        } else if (std::memcmp(head.data(), "data", 4) == 0) {
            if (!haveFormat) {
                error = "data chunk before the format chunk";
                return std::nullopt;
            }
            if (body + size > fileSize) {
                error = "data chunk shorter than declared";
                return std::nullopt;
            }
            // A partial frame at the end is dropped: 10 bytes in blocks of 4 give 2 frames.
            info.frames = size / static_cast<uint32_t>(blockAlign);
            return info;
        }
        // A chunk of 5 bytes takes 6, so the next header is looked for at body + 6.
        offset = body + size + (size & 1u);  // chunks are padded to even sizes
    }
    error = haveFormat ? "no data chunk" : "no format chunk";
    return std::nullopt;
}

}  // namespace engine
