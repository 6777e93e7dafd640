/*
 * Rasterises glyphs with FreeType and packs them into a one-channel atlas texture. GetGlyph looks
 * in the cache first; on a miss it renders the glyph, has Pack reserve a place, copies the pixels
 * in and stores the entry. When the atlas is full, Reset replaces it and empties the cache, so
 * positions handed out earlier are valid only while the epoch is unchanged. The face, its current
 * pixel size and the atlas are shared by these calls.
 */
#include "engine/ui/Font.h"

#include "engine/core/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <mutex>

namespace engine {
namespace {

constexpr int kFirstAtlasSide = 1024;
constexpr int kLastAtlasSide = 2048;
constexpr int kPadding = 1;

// One FreeType library per process, kept alive by every face made from it.
struct Library {
    FT_Library ft = nullptr;
    Library() {
        if (FT_Init_FreeType(&ft) != 0)
            ft = nullptr;
    }
    ~Library() {
        if (ft)
            FT_Done_FreeType(ft);
    }
};

// The static pointer is weak, so the library closes with the last face that holds it and a later
// call starts a new one. The lock keeps two threads from each creating one.
std::shared_ptr<Library> SharedLibrary() {
    static std::weak_ptr<Library> shared;
    static std::mutex guard;
    std::lock_guard<std::mutex> lock(guard);
    std::shared_ptr<Library> lib = shared.lock();
    if (!lib) {
        lib = std::make_shared<Library>();
        shared = lib;
    }
    return lib;
}

}  // namespace

struct Font::Impl {
    std::shared_ptr<Library> library;
    FT_Face face = nullptr;
    int currentPixels = 0;
    // This body runs before the members are destroyed, so the face is released while `library`
    // still keeps FreeType open.
    ~Impl() {
        if (face)
            FT_Done_Face(face);
    }
    // The size is state on the face, so it must be set before any glyph is loaded or metrics are
    // read. Remembering it skips repeated calls.
    void SetPixels(int px) {
        if (px == currentPixels)
            return;
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
        currentPixels = px;
    }
};

std::shared_ptr<Font> Font::Load(const std::filesystem::path& path, int faceIndex) {
    auto impl = std::make_unique<Impl>();
    impl->library = SharedLibrary();
    if (!impl->library->ft) {
        Log::Error("Font: FreeType could not start; no text is drawn");
        return nullptr;
    }
    FT_Error err = FT_New_Face(impl->library->ft, path.string().c_str(), faceIndex, &impl->face);
    if (err != 0) {
        impl->face = nullptr;
        Log::Errorf(
            "Font: cannot open face {} of '{}' (FreeType error {}); no text is drawn with "
            "it",
            faceIndex, path.string(), err);
        return nullptr;
    }
    std::string name = impl->face->family_name ? impl->face->family_name : path.filename().string();
    return std::shared_ptr<Font>(new Font(std::move(impl), std::move(name)));
}

std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font;
    static bool tried = false;
    if (!tried) {
        // Set before loading, so a missing font is tried and logged once, not at every call.
        tried = true;
        font = Load(kDefaultPath, 0);
    }
    return font;
}

Font::Font(std::unique_ptr<Impl> i, std::string n) : impl(std::move(i)), name(std::move(n)) {
    Reset(kFirstAtlasSide);
}

Font::~Font() = default;

// A new texture invalidates every stored position, so the cache, the packer state and both epochs
// must change together with it.
void Font::Reset(int side) {
    atlas = std::make_unique<Texture>(side, side, TextureFormat::R8, name + " atlas");
    atlas->filter = TextureFilter::Linear;
    atlas->wrap = TextureWrap::Clamp;
    glyphs.clear();
    shelfX = shelfY = shelfHeight = 0;
    ++epoch;
    ++anyEpoch;
}

// Fills shelves from left to right, each as tall as its tallest glyph. With side 1024 and shelfX
// 1000, a glyph 30 wide needs 31, passes the edge and opens a new shelf above.
bool Font::Pack(glm::ivec2 size, glm::ivec2& at) {
    const int side = atlas->Width();
    // The spare texel on the right and top keeps linear filtering from picking up a neighbouring
    // glyph.
    glm::ivec2 need = size + kPadding;
    if (need.x > side)
        return false;
    if (shelfX + need.x > side) {
        shelfY += shelfHeight;
        shelfX = 0;
        shelfHeight = 0;
    }
    if (shelfY + need.y > side)
        return false;
    at = {shelfX, shelfY};
    shelfX += need.x;
    shelfHeight = std::max(shelfHeight, need.y);
    return true;
}

bool Font::HasGlyph(char32_t cp) const {
    return FT_Get_Char_Index(impl->face, cp) != 0;
}

FontMetrics Font::Metrics(int pixels) {
    pixels = std::clamp(pixels, kMinPixels, kMaxPixels);
    impl->SetPixels(pixels);
    const FT_Size_Metrics& m = impl->face->size->metrics;
    // FreeType gives these in 1/64 pixel: 1216 becomes 19.
    return {m.ascender / 64.0f, m.descender / 64.0f, m.height / 64.0f};
}

const Glyph& Font::GetGlyph(char32_t cp, int pixels) {
    pixels = std::clamp(pixels, kMinPixels, kMaxPixels);
    const uint64_t key = (static_cast<uint64_t>(pixels) << 32) | cp;
    if (auto it = glyphs.find(key); it != glyphs.end())
        return it->second;

    impl->SetPixels(pixels);
    FT_UInt index = FT_Get_Char_Index(impl->face, cp);
    // The fallback result for a glyph that cannot be loaded or placed. It is not cached, so the
    // next request tries again.
    scratch = {};
    scratch.found = index != 0;
    if (FT_Load_Glyph(impl->face, index, FT_LOAD_RENDER) != 0)
        return scratch;
    FT_GlyphSlot slot = impl->face->glyph;
    const FT_Bitmap& bmp = slot->bitmap;
    Glyph g;
    g.found = index != 0;
    g.size = {static_cast<int>(bmp.width), static_cast<int>(bmp.rows)};
    g.bearing = {slot->bitmap_left, slot->bitmap_top};
    g.advance = static_cast<float>(slot->advance.x) / 64.0f;
    // A glyph without a bitmap, such as a space, takes no atlas room but is still cached for its
    // advance.
    if (g.size.x > 0 && g.size.y > 0) {
        glm::ivec2 at;
        if (!Pack(g.size, at)) {
            // Full: grow once, then start over with only what is drawn from now on.
            int side = atlas->Width() < kLastAtlasSide ? kLastAtlasSide : atlas->Width();
            if (atlas->Width() >= kLastAtlasSide) {
                Log::Warningf("Font '{}': the glyph atlas is full; cleared", name);
            }
            Reset(side);
            impl->SetPixels(pixels);
            if (FT_Load_Glyph(impl->face, index, FT_LOAD_RENDER) != 0 || !Pack(g.size, at)) {
                return scratch;
            }
            slot = impl->face->glyph;
        }
        g.atlasPos = at;
        // FreeType rows run top-down; the atlas runs bottom-up like every texture.
        std::vector<uint8_t>& px = atlas->MutablePixels();
        const int side = atlas->Width();
        const FT_Bitmap& b = slot->bitmap;
        for (int row = 0; row < g.size.y; ++row) {
            const uint8_t* src = b.buffer + static_cast<ptrdiff_t>(row) * b.pitch;
            // Flips the rows: for a glyph 10 high placed at y 5, row 0 goes to 14 and row 9 to 5.
            int y = at.y + (g.size.y - 1 - row);
            std::copy(src, src + g.size.x, px.begin() + static_cast<ptrdiff_t>(y) * side + at.x);
        }
    }
    return glyphs.emplace(key, g).first->second;
}

}  // namespace engine
