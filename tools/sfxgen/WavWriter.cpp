/*
 * Encodes an audio buffer as a WAV file in memory, then puts it on disk. EncodeWav appends header
 * fields and samples strictly in file order through the small Put helpers, so the order of the
 * calls is the file layout. WriteWav encodes first and touches the disk only afterwards, renaming
 * a finished temporary onto the target.
 */
#include "tools/sfxgen/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace sfxgen {

namespace {

// Low byte first whatever the host's byte order: 0x1234 is stored as 34 12.
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

// The array reference accepts only four-character literals; the terminating zero is not written.
void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(tag[i]));
    }
}

}  // namespace

std::vector<std::uint8_t> EncodeWav(const AudioBuffer& buffer) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(buffer.samples.size() * 2);
    const std::uint16_t blockAlign = static_cast<std::uint16_t>(buffer.channels * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own 8 bytes of tag and size, hence 44 - 8 = 36. One second of
    // stereo at 44100 Hz has 176400 data bytes and stores 176436.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, static_cast<std::uint16_t>(buffer.channels));
    Put32(out, static_cast<std::uint32_t>(buffer.sampleRate));
    Put32(out, static_cast<std::uint32_t>(buffer.sampleRate) * blockAlign);
    Put16(out, blockAlign);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (float v : buffer.samples) {
        // Clamping first keeps the result within 16 bits: 2.0 becomes 32767, and 0.5 rounds to
        // 16384.
        const long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(q)));
    }
    return out;
}

void WriteWav(const std::filesystem::path& path, const AudioBuffer& buffer) {
    const std::vector<std::uint8_t> bytes = EncodeWav(buffer);
    std::filesystem::path temp = path;
    temp += ".part";
    {
        // The inner scope closes the stream before the rename, because Windows can refuse to
        // rename an open file.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // A failed open also leaves the stream in a failed state, so this covers both opening and
        // writing.
        if (!out) {
            throw std::runtime_error(temp.string() + ": cannot write");
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        // Copied before the cleanup, because remove reuses ec and would overwrite the reason.
        const std::string reason = ec.message();
        std::filesystem::remove(temp, ec);
        throw std::runtime_error(path.string() + ": cannot write (" + reason + ")");
    }
}

}  // namespace sfxgen
