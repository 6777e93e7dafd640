// The renderer's programs kept between runs: a later start takes them from the cache, and an
// entry that is damaged, stale or refused by the driver is passed over, compiled again and
// written anew, with the picture drawn right either way. Real GL ES contexts, one per start.

#include "engine/core/Core.h"
#include "engine/render/Render.h"
#include "engine/ui/Ui.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/NoGlContext.h"
#include "tests/support/OffscreenGl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 200;
const char* const kPrograms[] = {"mesh", "particle", "screen"};

// What one start of a renderer on the cache in `folder` did and drew.
struct Start {
    std::string noContext;  // non-empty: no GL context could be made (why)
    int loaded = 0;
    int rejected = 0;
    glm::vec4 middle{};  // an unlit red quad there (the mesh program)
    glm::vec4 top{};     // a blue UI bar across the top (the screen program)
};

Start StartAndDraw(const std::filesystem::path& folder) {
    Start s;
    testing_support::EngineHarness h{EngineSettings{5, 0.02f, kWidth, kHeight}};
    ProgramCache& cache = h.Engine().Service<ProgramCache>();
    cache.SetDirectory(folder);
    testing_support::OffscreenGl gl;
    s.noContext = gl.Open(h.Engine(), kWidth, kHeight);
    if (!s.noContext.empty())
        return s;
    auto& cam = SceneObject::Create("camera");
    cam.GetTransform().SetPosition({0, 0, -10});
    cam.AddComponent<Camera>().backgroundColor = {0, 1, 0, 1};
    auto red = std::make_shared<Material>("red", glm::vec4(1, 0, 0, 1));
    red->lit = false;
    SceneObject::Create("quad").AddComponent<MeshRenderer>(MeshFactory::Quad(), red);
    auto& canvas = CreateUiObject("Canvas");
    canvas.AddComponent<Canvas>();
    auto& bar = CreateUiObject("bar", &canvas.GetTransform());
    auto& r = bar.GetTransformAs<RectTransform>();
    r.SetAnchors({0, 1}, {1, 1});
    r.SetPivot({0.5f, 1});
    r.SetSizeDelta({0, 20});
    bar.AddComponent<Image>().color = {0, 0, 1, 1};
    testing_support::Pixels p = gl.RunFrame(0.02);
    s.middle = p.At(kWidth / 2, kHeight / 2);
    s.top = p.At(kWidth / 2, kHeight - 5);
    s.loaded = cache.Loaded();
    s.rejected = cache.Rejected();
    return s;
}

std::vector<char> Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const std::filesystem::path& file, const std::vector<char>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// An entry's header: magic (8 bytes), key (8), the driver's format (4), length (4),
// checksum (8); the driver's binary follows.
constexpr size_t kHeaderBytes = 32;
constexpr size_t kKeyAt = 8;
constexpr size_t kFormatAt = 16;

bool IsRed(glm::vec4 c) {
    return c.r > 0.9f && c.g < 0.1f && c.b < 0.1f;
}
bool IsBlue(glm::vec4 c) {
    return c.b > 0.9f && c.r < 0.1f && c.g < 0.1f;
}

TEST(ProgramCache, ALaterStartUsesTheEntriesAndPassesOverABadOne) {
    struct Case {
        const char* what;
        std::function<void(std::vector<char>&)> damage;  // of the mesh program's entry
        bool usable;
    } cases[] = {
        {"an intact entry", [](std::vector<char>&) {}, true},
        {"an empty file", [](std::vector<char>& b) { b.clear(); }, false},
        {"cut short in the header", [](std::vector<char>& b) { b.resize(12); }, false},
        {"cut short in the binary",
         [](std::vector<char>& b) {
             b.erase(b.begin() + static_cast<long>(b.size() / 2), b.end());
         },
         false},
        {"longer than its header says", [](std::vector<char>& b) { b.push_back('x'); }, false},
        {"not an entry at all", [](std::vector<char>& b) { std::fill(b.begin(), b.end(), '#'); },
         false},
        {"a changed byte in the binary",
         [](std::vector<char>& b) { b[kHeaderBytes + (b.size() - kHeaderBytes) / 2] ^= 0x5a; },
         false},
        // The key covers the driver's strings and both sources: any change there changes it.
        {"made for other sources or another driver", [](std::vector<char>& b) { b[kKeyAt] ^= 1; },
         false},
        {"in a format the driver does not know", [](std::vector<char>& b) { b[kFormatAt] ^= 0x7f; },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char pattern[] = "/tmp/ringfall-program-cache-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        const std::filesystem::path folder = std::filesystem::path(pattern) / "programs";

        const Start first = StartAndDraw(folder);
        if (!first.noContext.empty()) {
            std::filesystem::remove_all(pattern);
            NO_GL_CONTEXT_SKIP_OR_FAIL(first.noContext);
        }
        EXPECT_EQ(first.loaded, 0) << "nothing kept yet";
        EXPECT_TRUE(IsRed(first.middle) && IsBlue(first.top));
        int kept = 0;
        for (const char* name : kPrograms) {
            const std::filesystem::path entry = folder / (std::string(name) + ".program");
            kept +=
                std::filesystem::exists(entry) && std::filesystem::file_size(entry) > kHeaderBytes;
        }
        if (kept == 0) {
            std::filesystem::remove_all(pattern);
            GTEST_SKIP() << "the GL driver offers no program binary format";
        }
        ASSERT_EQ(kept, 3) << "every program is kept";

        const std::filesystem::path mesh = folder / "mesh.program";
        std::vector<char> bytes = Read(mesh);
        c.damage(bytes);
        Write(mesh, bytes);
        const Start later = StartAndDraw(folder);
        EXPECT_EQ(later.loaded, c.usable ? 3 : 2);
        EXPECT_EQ(later.rejected, c.usable ? 0 : 1);
        EXPECT_TRUE(IsRed(later.middle)) << "the mesh program draws";
        EXPECT_TRUE(IsBlue(later.top)) << "the screen program draws";

        // The entry passed over was written again from the compiled program.
        const Start again = StartAndDraw(folder);
        EXPECT_EQ(again.loaded, 3);
        EXPECT_EQ(again.rejected, 0);
        EXPECT_TRUE(IsRed(again.middle) && IsBlue(again.top));
        std::filesystem::remove_all(pattern);
    }
}

}  // namespace
