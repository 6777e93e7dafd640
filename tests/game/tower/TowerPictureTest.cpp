// The tower in play drawn into a real GL ES context (SDL's offscreen driver, no display): a
// smash's pieces flying off in flames, and walkers and mages on their platforms. Each picture is
// saved beside the test binary and checked where the things should be.

#include "PlayFixture.h"

#include "engine/render/Render.h"
#include "game/data/Markers.h"
#include "game/data/Platform.h"
#include "tests/support/NoGlContext.h"
#include "tests/support/OffscreenGl.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace tower_test;
using testing_support::GameHarness;
using testing_support::Pixels;

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

// Fire: bright, red over green over blue, little blue (the flames and the burning pieces).
bool Fiery(const glm::vec3& c) {
    return c.r > 0.8f && c.g > 0.25f && c.g < 0.9f * c.r && c.b < 0.6f * c.g;
}

class TowerPictureTest : public ::testing::Test {
protected:
    GameHarness h{7};
    testing_support::OffscreenGl gl;

    void SetUp() override {
        if (std::string why = gl.Open(h.Engine(), kWidth, kHeight); !why.empty())
            NO_GL_CONTEXT_SKIP_OR_FAIL(why);
    }
    Pixels Draw(int frames, const char* file) {
        Pixels p;
        for (int i = 0; i < frames; ++i)
            p = gl.RunFrame(1.0 / 60.0);
        const auto png = std::filesystem::path(TOWER_PICTURES_OUTPUT) / file;
        EXPECT_TRUE(engine::ImageFile::WritePng(png, p.width, p.height, p.rgba, true));
        RecordProperty(file, png.string());
        return p;
    }
    static glm::ivec2 OnScreen(const glm::vec3& world) {
        const glm::vec3 s = engine::Camera::Main()->WorldToScreenPoint(world);
        return {static_cast<int>(s.x), static_cast<int>(s.y)};
    }
};

TEST_F(TowerPictureTest, ASmashSendsBurningPiecesFlying) {
    Level& level = LoadLevel(h, 21, 1.0f, 1.0f);
    HoldHero(Hero().GetTransform().Position());
    const Pixels calm = Draw(3, "tower-before-smash.png");
    const glm::ivec2 centre = OnScreen(level.GetPlatformPosition(1));
    const int fireBefore = calm.Count(centre, 200, Fiery);

    // A speed bonus's first smashes: the two platforms under the hero, right after a bounce.
    Hero().contactTimeout = 0.1f;
    level.KillPlatform(true, true);
    level.KillPlatform(true, true);
    const Pixels smash = Draw(18, "tower-smash.png");  // 0.3 s of flight
    EXPECT_GT(smash.Count(centre, 200, Fiery), fireBefore + 400)
        << "burning pieces and flames about the smashed platforms";

    // The later smashes of a chain burn red.
    Hero().contactTimeout = 0.0f;
    level.KillPlatform(true, false);
    const glm::ivec2 lower = OnScreen(level.GetPlatformPosition(2));
    const Pixels row = Draw(12, "tower-smash-row.png");
    EXPECT_GT(row.Count(lower, 150,
                        [](const glm::vec3& c) {
                            return c.r > 0.7f && c.g < 0.45f * c.r && c.b < 0.45f * c.r;
                        }),
              200)
        << "red-hot pieces of the later smash";
}

TEST_F(TowerPictureTest, AWalkerAndAMageStandOnTheirPlatforms) {
    Level& level = LoadLevel(h, 21, 1.0f, 1.0f);
    // A mage with a walker on one of the next two platforms below it.
    Unit* mage = nullptr;
    Unit* walker = nullptr;
    for (Unit* m : Mages(level)) {
        for (Unit* w : Walkers(level)) {
            const int gap = SlotOf(level, *w) - SlotOf(level, *m);
            if (!mage && SlotOf(level, *m) >= 2 && gap >= 0 && gap <= 2) {
                mage = m;
                walker = w;
            }
        }
    }
    ASSERT_TRUE(mage && walker);
    const int slot = SlotOf(level, *mage);
    // The platforms above are passed and gone; the hero floats one slot above the mage.
    HoldHero(kAwayFromTheTower);
    while (level.targetPlatform < slot)
        level.KillPlatform(false, false);
    h.RunFor(2.1);
    glm::vec3 hero = level.GetPlatformPosition(slot - 1);
    hero.z = -1.5f;
    HoldHero(hero);
    Hero().UpdateCameraPosition();
    // The tower turned so that the mage stands just left of the hero's line of sight.
    engine::Transform& tower = level.GetTransform();
    const float turn = AngleBetween(AxisAngle(mage->GetTransform().Position()), 160.0f);
    tower.SetRotation(engine::rotation::AngleAxis(turn, {0.0f, 1.0f, 0.0f}) * tower.Rotation());

    const Pixels p = Draw(6, "tower-walker-and-mage.png");
    // A mage's robe is purple; nothing else on the tower is.
    const glm::ivec2 m = OnScreen(mage->GetTransform().Position() + glm::vec3(0.0f, 0.3f, 0.0f));
    EXPECT_GT(p.Count(m, 15, [](const glm::vec3& c) { return c.b > c.g * 1.3f && c.r > c.g; }), 40)
        << "the mage's robe";
    // A walker is dark on its bright platform, when it stands on the camera's side.
    const glm::vec3 w = walker->GetTransform().Position();
    if (w.z < -0.5f) {
        const glm::ivec2 at = OnScreen(w + glm::vec3(0.0f, 0.25f, 0.0f));
        EXPECT_GT(p.Count(at, 12, [](const glm::vec3& c) { return c.r + c.g + c.b < 0.9f; }), 40)
            << "the walker's body";
    }
}

}  // namespace
