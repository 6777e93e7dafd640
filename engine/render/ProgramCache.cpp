#include "engine/render/ProgramCache.h"

#include "engine/core/Log.h"

#include <GLES3/gl3.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace engine {
namespace {

// An entry file: this header, then `length` bytes of the driver's binary. Host byte order: the
// file never leaves the machine that wrote it.
constexpr char kMagic[8] = {'R', 'F', 'P', 'R', 'O', 'G', '1', '\0'};
struct EntryHeader {
    char magic[8];
    uint64_t key;       // Fnv of the driver's strings and the sources
    uint32_t format;    // the driver's binary format (GL_PROGRAM_BINARY_FORMATS)
    uint32_t length;    // bytes of binary after the header
    uint64_t checksum;  // Fnv of those bytes
};
// A binary larger than this is not one of ours.
constexpr uint32_t kMaxBinaryBytes = 64u << 20;

// 64-bit FNV-1a, continued from `hash`.
uint64_t Fnv(const void* data, size_t bytes, uint64_t hash = 14695981039346656037ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i) {
        hash ^= p[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string_view GlString(GLenum which) {
    const auto* s = reinterpret_cast<const char*>(glGetString(which));
    return s ? std::string_view(s) : std::string_view();
}

// What an entry is valid for: the driver that made it and the sources it was linked from.
// Each part ends with a zero byte, so that moving text from one part to the next changes it.
uint64_t EntryKey(std::string_view vertexSource, std::string_view fragmentSource) {
    uint64_t hash = Fnv(kMagic, sizeof kMagic);
    for (std::string_view part :
         {GlString(GL_RENDERER), GlString(GL_VERSION), vertexSource, fragmentSource}) {
        hash = Fnv(part.data(), part.size(), hash);
        hash = Fnv("", 1, hash);
    }
    return hash;
}

bool DriverKeepsBinaries() {
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0;
}

void ClearGlErrors() {
    while (glGetError() != GL_NO_ERROR) {
    }
}

}  // namespace

std::filesystem::path ProgramCache::EntryPath(std::string_view name) const {
    return folder / (std::string(name) + ".program");
}

bool ProgramCache::Enabled() const {
    return !folder.empty() && DriverKeepsBinaries();
}

uint32_t ProgramCache::Load(std::string_view name, std::string_view vertexSource,
                            std::string_view fragmentSource) {
    if (!Enabled())
        return 0;
    const std::filesystem::path path = EntryPath(name);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return 0;  // none yet: the first start on this machine, or the folder was cleared
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    auto passOver = [&](const char* why) -> uint32_t {
        Log::Warningf("Renderer: program cache entry '{}' {}; compiling the program instead",
                      path.string(), why);
        ++rejected;
        return 0;
    };
    EntryHeader header{};
    if (bytes.size() < sizeof header)
        return passOver("is cut short");
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0)
        return passOver("is not a program cache entry");
    if (header.length == 0 || header.length > kMaxBinaryBytes ||
        bytes.size() != sizeof header + header.length)
        return passOver("has the wrong length");
    const char* binary = bytes.data() + sizeof header;
    if (Fnv(binary, header.length) != header.checksum)
        return passOver("is damaged");
    if (header.key != EntryKey(vertexSource, fragmentSource))
        return passOver("was made for other sources or another driver");

    ClearGlErrors();
    const GLuint program = glCreateProgram();
    glProgramBinary(program, header.format, binary, static_cast<GLsizei>(header.length));
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (glGetError() != GL_NO_ERROR || linked != GL_TRUE) {
        glDeleteProgram(program);
        ClearGlErrors();
        return passOver("was refused by the driver");
    }
    ++loaded;
    return program;
}

void ProgramCache::Save(std::string_view name, std::string_view vertexSource,
                        std::string_view fragmentSource, uint32_t program) {
    if (!Enabled())
        return;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || static_cast<uint32_t>(length) > kMaxBinaryBytes)
        return;
    std::vector<char> binary(static_cast<size_t>(length));
    GLsizei written = 0;
    GLenum format = 0;
    glGetProgramBinary(program, length, &written, &format, binary.data());
    if (written <= 0) {
        ClearGlErrors();
        return;
    }
    binary.resize(static_cast<size_t>(written));
    EntryHeader header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.key = EntryKey(vertexSource, fragmentSource);
    header.format = format;
    header.length = static_cast<uint32_t>(binary.size());
    header.checksum = Fnv(binary.data(), binary.size());

    // Written beside the entry and renamed over it, so a reader never sees half an entry.
    const std::filesystem::path path = EntryPath(name);
    std::filesystem::path temp = path;
    temp += ".tmp";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(binary.data(), static_cast<std::streamsize>(binary.size()));
        if (!out) {
            Log::Warningf(
                "Renderer: cannot write the program cache entry '{}'; the program is "
                "compiled again at the next start",
                temp.string());
            out.close();
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        Log::Warningf(
            "Renderer: cannot replace '{}' ({}); the program is compiled again at the "
            "next start",
            path.string(), ec.message());
        std::filesystem::remove(temp, ec);
    }
}

}  // namespace engine
