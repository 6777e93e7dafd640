#pragma once
// A FreeType font face with a glyph atlas: glyphs are rasterised on first use at the pixel size
// asked for (Chinese included) into a one-channel atlas texture that the renderer samples as
// alpha. CPU only: layout works headless; the renderer uploads the atlas when it changes.

#include "engine/render/Texture.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

struct Glyph {
    glm::ivec2 size{0};      // bitmap pixels
    glm::ivec2 bearing{0};   // from the pen to the bitmap's left and top edges, y up
    float advance = 0;       // pixels to the next pen position
    glm::ivec2 atlasPos{0};  // bitmap's bottom-left texel in the atlas
    bool found = false;      // the face has this code point (else its missing-glyph box)
};

struct FontMetrics {
    float ascender;    // pixels above the baseline
    float descender;   // pixels below (negative)
    float lineHeight;  // baseline to baseline
};

class Font {
public:
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    static constexpr int kMinPixels = 1;
    static constexpr int kMaxPixels = 256;

    // Null (with a log line naming the file) when the file is missing or not a font.
    static std::shared_ptr<Font> Load(const std::filesystem::path& path, int faceIndex = 0);
    // The CJK default (face 0 of WenQuanYi Micro Hei), loaded once per process; null if missing.
    static std::shared_ptr<Font> Default();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Name() const { return name; }
    // The glyph of `codePoint` at `pixels` (clamped to 1..256), rasterised now if new. The
    // reference is valid until the next call.
    const Glyph& GetGlyph(char32_t codePoint, int pixels);
    FontMetrics Metrics(int pixels);
    bool HasGlyph(char32_t codePoint) const;

    // The atlas; its size may grow, and a full atlas is cleared and refilled on demand.
    Texture& Atlas() { return *atlas; }
    // Increases whenever glyph positions in the atlas become invalid (growth or clearing).
    uint64_t AtlasEpoch() const { return epoch; }
    // Increases whenever any font's atlas is rebuilt (main thread only).
    static uint64_t AnyAtlasEpoch() { return anyEpoch; }
    size_t GlyphCount() const { return glyphs.size(); }

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl, std::string name);
    bool Pack(glm::ivec2 size, glm::ivec2& at);
    void Reset(int side);

    std::unique_ptr<Impl> impl;
    std::string name;
    std::unique_ptr<Texture> atlas;
    std::unordered_map<uint64_t, Glyph> glyphs;  // key: pixels << 32 | code point
    // Shelf packer state.
    int shelfX = 0;
    int shelfY = 0;
    int shelfHeight = 0;
    uint64_t epoch = 0;
    Glyph scratch;
    static inline uint64_t anyEpoch = 0;
};

}  // namespace engine
