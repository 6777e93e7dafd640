// The tower in play drawn into a real GL ES context (SDL's offscreen driver, no display): a
// smash's pieces flying off in flames, and walkers and mages on their platforms. Each picture is
// saved beside the test binary and checked where the things should be.

#include "PlayFixture.h"

#include "engine/render/Render.h"
#include "game/data/Decal.h"
#include "game/data/Markers.h"
#include "game/data/Platform.h"
#include "tests/support/NoGlContext.h"
#include "tests/support/OffscreenGl.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>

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

// A plain piece of `platform` whose next segment (towards larger angles) is a gap.
engine::Transform* PlainBeforeAGap(engine::SceneObject& platform) {
    for (engine::Transform* child : platform.GetTransform().Children()) {
        const std::string& name = child->Owner().name;
        if (name.rfind("plain ", 0) != 0)
            continue;
        const int k = std::stoi(name.substr(6));
        for (engine::Transform* other : platform.GetTransform().Children()) {
            if (other->Owner().name == "gap " + std::to_string(k + 1))
                return child;
        }
    }
    return nullptr;
}

// A point of a piece's own frame on the unit circle (radius 1.5), `degrees` from +z towards +x;
// a piece spans 262.5 to 277.5 degrees of its frame, from radius 0.6 to 2.4.
glm::vec3 OnPiece(float degrees, float radius = 1.5f) {
    const float a = degrees * std::numbers::pi_v<float> / 180.0f;
    return {std::sin(a) * radius, 0.0f, std::cos(a) * radius};
}

TEST_F(TowerPictureTest, ASplatLiesOnTheTopOfItsPieceAndGoesWithIt) {
    Level& level = LoadLevel(h, 2);
    engine::SceneObject& platform = *level.platfroms[0];
    engine::Transform* piece = PlainBeforeAGap(platform);
    ASSERT_NE(piece, nullptr) << "the first platform has a plain piece beside a gap";
    // The tower turns so that the piece's edge towards the gap lies under the hero's line.
    engine::Transform& tower = level.GetTransform();
    const float edge = AxisAngle(piece->TransformPoint(OnPiece(277.5f)));
    tower.SetRotation(
        engine::rotation::AngleAxis(AngleBetween(edge, 180.0f) - 2.0f, {0.0f, 1.0f, 0.0f}) *
        tower.Rotation());
    // The hero has just bounced there: a splat at its feet, it a little above.
    const glm::vec3 feet{0.0f, level.GetPlatformPosition(0).y, -1.5f};
    HoldHero(feet + glm::vec3(0.0f, 0.45f, 0.0f));
    engine::SceneObject& splat = h.Engine().Instantiate(*Hero().decalTemplate, piece);
    splat.GetTransform().SetPositionAndRotation(
        feet, engine::rotation::AngleAxis(40.0f, {0.0f, 1.0f, 0.0f}));
    engine::Ref<Decal> decal = splat.GetComponent<Decal>();

    Draw(3, "splat-at-a-gap.png");
    const engine::MeshRenderer* r = splat.GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(r && r->mesh && r->mesh->VertexCount() > 0) << "the splat shows";
    // Every corner of what is drawn lies on the piece's top face, none over the gap.
    const glm::mat4& toWorld = splat.GetTransform().LocalToWorld();
    for (const glm::vec3& v : r->mesh->Data().positions) {
        const glm::vec3 local =
            piece->InverseTransformPoint(glm::vec3(toWorld * glm::vec4(v, 1.0f)));
        float angle = std::atan2(local.x, local.z) * 180.0f / std::numbers::pi_v<float>;
        if (angle < 0.0f)
            angle += 360.0f;
        const float radius = std::hypot(local.x, local.z);
        EXPECT_GE(angle, 262.5f - 0.01f) << "inside the piece's first edge";
        EXPECT_LE(angle, 277.5f + 0.01f) << "inside the edge towards the gap";
        EXPECT_GE(radius, 0.6f - 0.01f);
        EXPECT_LE(radius, 2.4f + 0.01f);
        EXPECT_NEAR(local.y, 0.0f, 0.02f) << "on the top face";
    }

    // Smashed: the splat flies, tumbles and shrinks with its piece, and goes with it.
    level.KillPlatform(true, true);
    Draw(30, "splat-smashed.png");  // 0.5 s of flight
    ASSERT_TRUE(decal);
    const engine::Bounds pieceBounds =
        piece->Owner().GetComponent<engine::MeshRenderer>()->WorldBounds();
    const engine::Bounds splatBounds = r->WorldBounds();
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_GE(splatBounds.min[axis], pieceBounds.min[axis] - 0.02f) << "axis " << axis;
        EXPECT_LE(splatBounds.max[axis], pieceBounds.max[axis] + 0.02f) << "axis " << axis;
    }
    h.Engine().SetRendering(false);  // the rest of the flight needs no pictures
    h.RunFor(1.6);
    EXPECT_FALSE(decal) << "gone with its piece";
}

}  // namespace
