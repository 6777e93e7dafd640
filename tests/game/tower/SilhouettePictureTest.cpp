// The hero in every skin and a walker and a mage, on the first platform of every level theme,
// drawn in a real GL ES context (no display). Each one must stand out from what lies behind it:
// along its outline, the colour differs from the same picture drawn without it. The pictures
// are saved beside the test binary as two grids for a person to look at:
// skin-theme-grid.png (a column per skin, a row per theme) and units-theme-grid.png.

#include "PlayFixture.h"

#include "engine/render/Render.h"
#include "game/data/GameConfig.h"
#include "tests/support/NoGlContext.h"
#include "tests/support/OffscreenGl.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

using namespace tower_test;
using testing_support::Pixels;

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 640;
constexpr int kCell = 72;  // side of a grid cell, pixels
// The least outline contrast (OutlineContrast: colour distances, Euclidean over RGB in 0..1):
// below it the outline melts into the background (a pale skin on a pale theme scored 0.37 to
// 0.49 before skins had their rim).
constexpr float kMinOutlineContrast = 0.5f;

float Distance(const glm::vec4& a, const glm::vec4& b) {
    return glm::length(glm::vec3(a) - glm::vec3(b));
}

// A picture of square cells, filled row by row (top row first).
struct Grid {
    int columns = 0, rows = 0, cell = kCell;
    std::vector<uint8_t> rgba;
    Grid(int c, int r)
        : columns(c), rows(r), rgba(static_cast<size_t>(c * r) * kCell * kCell * 4) {}
    // Copies the `cell`-sized square of `p` centred on `centre` into cell (column, row).
    void Put(int column, int row, const Pixels& p, glm::ivec2 centre) {
        const int width = columns * cell;
        for (int y = 0; y < cell; ++y) {
            for (int x = 0; x < cell; ++x) {
                const int sx = std::clamp(centre.x - cell / 2 + x, 0, p.width - 1);
                // The picture's rows go bottom-up; the grid's top-down.
                const int sy = std::clamp(centre.y + cell / 2 - 1 - y, 0, p.height - 1);
                const size_t from = (static_cast<size_t>(sy) * p.width + sx) * 4;
                const size_t to =
                    (static_cast<size_t>(row * cell + y) * width + column * cell + x) * 4;
                for (int k = 0; k < 3; ++k)
                    rgba[to + k] = p.rgba[from + k];
                rgba[to + 3] = 255;
            }
        }
    }
    void Save(const char* file) const {
        const auto png = std::filesystem::path(TOWER_PICTURES_OUTPUT) / file;
        EXPECT_TRUE(engine::ImageFile::WritePng(png, columns * cell, rows * cell, rgba, false));
    }
};

// How well an object's outline reads: along the outline of what `with` shows over `without`
// (within the square of half side `half` about `centre`; outline pixels are changed ones next to
// an unchanged one), the average of the strongest colour distance between the object and what
// is behind it within kOutlineBand pixels of each outline pixel. An outline that melts into its
// background, with nothing near it that stands out, scores low.
constexpr int kOutlineBand = 2;
float OutlineContrast(const Pixels& with, const Pixels& without, glm::ivec2 centre, int half) {
    auto difference = [&](int x, int y) { return Distance(with.At(x, y), without.At(x, y)); };
    auto changed = [&](int x, int y) { return difference(x, y) > 0.02f; };
    const int b = kOutlineBand;
    double sum = 0.0;
    int n = 0;
    for (int y = std::max(b, centre.y - half); y < std::min(with.height - b, centre.y + half);
         ++y) {
        for (int x = std::max(b, centre.x - half); x < std::min(with.width - b, centre.x + half);
             ++x) {
            if (!changed(x, y))
                continue;
            if (changed(x - 1, y) && changed(x + 1, y) && changed(x, y - 1) && changed(x, y + 1))
                continue;
            float strongest = 0.0f;
            for (int dy = -b; dy <= b; ++dy) {
                for (int dx = -b; dx <= b; ++dx)
                    strongest = std::max(strongest, difference(x + dx, y + dy));
            }
            sum += strongest;
            ++n;
        }
    }
    return n ? static_cast<float>(sum / n) : 0.0f;
}

class SilhouettePictureTest : public ::testing::Test {
protected:
    testing_support::GameHarness h{3};
    testing_support::OffscreenGl gl;

    void SetUp() override {
        if (std::string why = gl.Open(h.Engine(), kWidth, kHeight); !why.empty())
            NO_GL_CONTEXT_SKIP_OR_FAIL(why);
    }
    static glm::ivec2 OnScreen(const glm::vec3& world) {
        const glm::vec3 s = engine::Camera::Main()->WorldToScreenPoint(world);
        return {static_cast<int>(s.x), static_cast<int>(s.y)};
    }
    static void Hide(engine::SceneObject& o, bool hidden) {
        for (engine::MeshRenderer* r : o.GetComponentsInChildren<engine::MeshRenderer>())
            r->hidden = hidden;
    }
};

TEST_F(SilhouettePictureTest, EverySkinAndEveryUnitStandsOutOnEveryTheme) {
    Level& level = LoadLevel(h, 21, 1.0f, 1.0f);
    ASSERT_FALSE(Walkers(level).empty());
    ASSERT_FALSE(Mages(level).empty());
    Unit& walker = *Walkers(level).front();
    Unit& mage = *Mages(level).front();
    // Both stand on the first platform, on either side of the hero, still.
    const float top = level.GetPlatformPosition(0).y;
    auto onCircle = [&](float degrees) {
        const float a = degrees * std::numbers::pi_v<float> / 180.0f;
        return glm::vec3(std::sin(a) * 1.5f, top, std::cos(a) * 1.5f);
    };
    for (Unit* u : {&walker, &mage}) {
        u->canMove = false;
        u->isDestroyd = true;  // the tower's walk leaves it where it is put
    }
    walker.GetTransform().SetPosition(onCircle(200.0f));
    mage.GetTransform().SetPosition(onCircle(160.0f));
    const glm::vec3 heroAt{0.0f, top + 0.35f, -1.5f};
    HoldHero(heroAt);

    Player& hero = Hero();
    const auto& themes = h.Config().levelConfig.themes;
    const int skins = static_cast<int>(h.Config().skins.mesh.size());
    // A row per theme, and a last one with the tower hidden: the dark space around it, which
    // is behind a unit or the hero at a platform's edge or over a gap.
    const int rows = static_cast<int>(themes.size()) + 1;
    Grid heroes(skins, rows);
    Grid units(2, rows);
    std::string weakest;
    float lowest = 1.0f;

    auto check = [&](float contrast, const std::string& what) {
        EXPECT_GE(contrast, kMinOutlineContrast) << what;

        if (contrast < lowest) {
            lowest = contrast;
            weakest = what;
        }
    };
    for (int row = 0; row < rows; ++row) {
        const bool dark = row == rows - 1;
        const std::string background = dark ? "the dark space" : fmt::format("theme {}", row);
        if (!dark)
            hero.levelMaterial->mainTexture = themes[static_cast<size_t>(row)];
        if (dark) {
            for (engine::SceneObject* root : h.Engine().RootObjects())
                Hide(*root, true);
        }
        Hide(hero.Owner(), true);
        Hide(walker.Owner(), true);
        Hide(mage.Owner(), true);
        gl.RunFrame(1.0 / 60.0);
        const Pixels empty = gl.RunFrame(1.0 / 60.0);
        Hide(walker.Owner(), false);
        Hide(mage.Owner(), false);
        const Pixels withUnits = gl.RunFrame(1.0 / 60.0);
        const glm::ivec2 w = OnScreen(walker.GetTransform().Position() + glm::vec3(0, 0.25f, 0));
        const glm::ivec2 m = OnScreen(mage.GetTransform().Position() + glm::vec3(0, 0.4f, 0));
        units.Put(0, row, withUnits, w);
        units.Put(1, row, withUnits, m);
        check(OutlineContrast(withUnits, empty, w, kCell / 2), "the walker on " + background);
        check(OutlineContrast(withUnits, empty, m, kCell / 2), "the mage on " + background);
        Hide(walker.Owner(), true);
        Hide(mage.Owner(), true);
        Hide(hero.Owner(), false);
        const glm::ivec2 at = OnScreen(heroAt + glm::vec3(0.0f, 0.25f, 0.0f));
        for (int s = 0; s < skins; ++s) {
            hero.SetSkin(s);
            const Pixels p = gl.RunFrame(1.0 / 60.0);
            heroes.Put(s, row, p, at);
            check(OutlineContrast(p, empty, at, kCell / 2),
                  fmt::format("skin {} on {}", s, background));
        }
    }
    heroes.Save("skin-theme-grid.png");
    units.Save("units-theme-grid.png");
    RecordProperty("weakest", fmt::format("{} ({:.3f})", weakest, lowest));
    std::printf("weakest outline: %s (%.3f)\n", weakest.c_str(), lowest);
}

}  // namespace
