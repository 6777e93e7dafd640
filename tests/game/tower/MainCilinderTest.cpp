// The drag that turns the tower, through the real input path and the real scene's UI.

#include "tests/support/HeroFixture.h"

#include "engine/input/Input.h"
#include "engine/script/DebugRegistry.h"
#include "engine/store/Prefs.h"
#include "engine/ui/UiSystem.h"
#include "game/data/StoreKeys.h"
#include "game/data/Trap.h"
#include "game/tower/MainCilinder.h"

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace hero_test {
namespace {

using Kind = engine::PointerEvent::Kind;

// A point in the middle of the screen (1080 x 1920) with no control under it.
constexpr glm::vec2 kOpenSpot{300.0f, 1100.0f};

class MainCilinderTest : public HeroFixture {
protected:
    MainCilinder& Tower() { return *MainCilinder::instance; }

    // Degrees the tower has turned about its own vertical since `from`.
    float TurnSince(const glm::quat& from) {
        const glm::quat q = glm::inverse(from) * Tower().GetTransform().Rotation();
        return glm::degrees(2.0f * std::atan2(q.y, q.w));
    }

    // Pointer events for the coming frames: event i is read at the start of frame next + i.
    void Script(std::initializer_list<std::pair<Kind, glm::vec2>> events,
                int fingerId = engine::PointerEvent::kMouse) {
        uint64_t frame = h().Engine().time.frameCount + 1;
        for (const auto& [kind, at] : events)
            h().Input().Pointer(frame++, kind, at, fingerId);
    }

    // Keys held from the next frame for `frames` frames, then released.
    void HoldKeys(std::initializer_list<engine::Key> keys, int frames) {
        const uint64_t next = h().Engine().time.frameCount + 1;
        for (engine::Key k : keys) {
            h().Input().KeyAt(next, k, true);
            h().Input().KeyAt(next + static_cast<uint64_t>(frames), k, false);
        }
    }

    // The starts in which a turn, by drag or by key, must do nothing.
    struct DeadStart {
        const char* what;
        std::function<void()> start;
    };
    std::vector<DeadStart> DeadStarts() {
        return {
            {"the introduction", [this] { h().LoadGame(); }},
            {"after a failure",
             [this] {
                 Start(1);
                 Hero().GameOver();
             }},
        };
    }

    glm::vec2 Control(const char* name) {
        std::optional<glm::vec2> at =
            h().Engine().Service<engine::DebugRegistry>().ResolveClick(name);
        EXPECT_TRUE(at.has_value()) << name;
        return at.value_or(glm::vec2(0.0f));
    }
};

TEST_F(MainCilinderTest, ADragTurnsTheTowerAndTheHeroByMinusPointEightMultiplierPerWidth) {
    struct Case {
        const char* what;
        float dx;  // pixels, within one frame
        float degrees;
    };
    const Case cases[] = {
        {"270 pixels to the right on a 1080-pixel screen", 270.0f, -100.0f},
        {"a full screen width", 1080.0f, -400.0f},
        {"54 pixels to the left", -54.0f, 20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Player& p = Start(1);
        ASSERT_EQ(engine::Screen::Width(), 1080);
        ASSERT_TRUE(Tower().menu->ActiveSelf());
        const glm::quat start = Tower().GetTransform().Rotation();
        const glm::vec2 from = kOpenSpot;
        Script({{Kind::Down, from}, {Kind::Move, from + glm::vec2(c.dx, 0.0f)}});
        Steps(1);
        EXPECT_NEAR(TurnSince(start), 0.0f, 1e-4f) << "the press itself turns nothing";
        ASSERT_FALSE(engine::UiSystem::PointerOverUi());
        Steps(1);
        // A rotation reads modulo a full turn; the hero's own angle keeps the whole amount.
        EXPECT_NEAR(std::remainder(TurnSince(start) - c.degrees, 360.0f), 0.0f, 1e-3f);
        EXPECT_NEAR(p.rotation, c.degrees, 1e-3f);
        EXPECT_FLOAT_EQ(Tower().touchX, from.x + c.dx);
        EXPECT_FALSE(Tower().menu->ActiveSelf());
        EXPECT_TRUE(Tower().menuHidden);
    }
}

TEST_F(MainCilinderTest, ATapTurnsNothingButHidesTheStartMenuOnce) {
    Start(1);
    const glm::quat start = Tower().GetTransform().Rotation();
    Script({{Kind::Down, kOpenSpot}, {Kind::Up, kOpenSpot}});
    Steps(2);
    EXPECT_NEAR(TurnSince(start), 0.0f, 1e-4f);
    EXPECT_FALSE(Tower().menu->ActiveSelf());
    // Whoever shows the menu again later, a second tap leaves it alone.
    Tower().menu->SetActive(true);
    Script({{Kind::Down, kOpenSpot}, {Kind::Up, kOpenSpot}});
    Steps(2);
    EXPECT_TRUE(Tower().menu->ActiveSelf());
}

TEST_F(MainCilinderTest, APressOnAControlThatSlidesOffTurnsByTheWholeDistanceFromThePress) {
    Start(1);
    const glm::vec2 control = Control("VIdeOAD");
    const glm::quat start = Tower().GetTransform().Rotation();
    // Down on the control, a move still on it, then off it well to the right.
    const glm::vec2 onIt = control + glm::vec2(10.0f, 0.0f);
    const glm::vec2 off{control.x + 270.0f, kOpenSpot.y};
    Script({{Kind::Down, control}, {Kind::Move, onIt}, {Kind::Move, off}});
    Steps(2);
    EXPECT_NEAR(TurnSince(start), 0.0f, 1e-4f) << "nothing turns while over the control";
    EXPECT_TRUE(Tower().menu->ActiveSelf());
    Steps(1);
    EXPECT_NEAR(TurnSince(start), -100.0f, 1e-3f);
    EXPECT_FALSE(Tower().menu->ActiveSelf());
}

TEST_F(MainCilinderTest, AFingerMovedOverAControlTurnsNothing) {
    Start(1);
    const glm::vec2 control = Control("VIdeOAD");
    const glm::quat start = Tower().GetTransform().Rotation();
    Script({{Kind::Down, control},
            {Kind::Move, control + glm::vec2(20.0f, 0.0f)},
            {Kind::Move, control + glm::vec2(-20.0f, 0.0f)}},
           /*fingerId=*/0);
    Steps(3);
    EXPECT_NEAR(TurnSince(start), 0.0f, 1e-4f);
    EXPECT_TRUE(Tower().menu->ActiveSelf());
}

TEST_F(MainCilinderTest, TheDragIsDeadDuringTheIntroductionAndWhileTheHeroIsDead) {
    for (const DeadStart& c : DeadStarts()) {
        SCOPED_TRACE(c.what);
        Fresh();
        c.start();
        const glm::quat start = Tower().GetTransform().Rotation();
        Script({{Kind::Down, kOpenSpot}, {Kind::Move, kOpenSpot + glm::vec2(270.0f, 0.0f)}});
        Steps(2);
        EXPECT_NEAR(TurnSince(start), 0.0f, 1e-4f);
        EXPECT_TRUE(Tower().menu->ActiveSelf());
        EXPECT_FALSE(Tower().menuHidden);
    }
}

TEST_F(MainCilinderTest, HeldTurningKeysTurnTheTowerAtASteadyRateAndHideTheMenu) {
    using engine::Key;
    struct Case {
        const char* what;
        std::initializer_list<Key> keys;
        float degreesPerFrame;  // at 200 degrees per second, 0.02 s frames
    };
    const Case cases[] = {
        {"Right, the way a drag to the right turns", {Key::Right}, -4.0f},
        {"D, as Right", {Key::D}, -4.0f},
        {"Left", {Key::Left}, 4.0f},
        {"A, as Left", {Key::A}, 4.0f},
        {"Right and D together: one turn, not two", {Key::Right, Key::D}, -4.0f},
        {"both ways at once: nothing", {Key::Left, Key::Right}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Start(1);
        ASSERT_EQ(Tower().keyDegreesPerSecond, 200.0f);
        const glm::quat start = Tower().GetTransform().Rotation();
        HoldKeys(c.keys, 10);
        Steps(10);
        EXPECT_NEAR(TurnSince(start), 10 * c.degreesPerFrame, 1e-3f);
        Steps(5);  // released: the tower stays where the keys left it
        EXPECT_NEAR(TurnSince(start), 10 * c.degreesPerFrame, 1e-3f);
        EXPECT_EQ(Tower().menuHidden, c.degreesPerFrame != 0.0f) << "the first turn hides it";
        EXPECT_EQ(Tower().menu->ActiveSelf(), c.degreesPerFrame == 0.0f);
    }
}

TEST_F(MainCilinderTest, TheTurningKeysAreDeadWhereTheDragIsAndRestUnderTheShop) {
    std::vector<DeadStart> cases = DeadStarts();
    cases.push_back({"the shop open", [this] {
                         Start(1);
                         h().Object("shopPanel").SetActive(true);
                     }});
    for (const DeadStart& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        c.start();
        const glm::quat start = Tower().GetTransform().Rotation();
        HoldKeys({engine::Key::Right}, 10);
        Steps(10);
        EXPECT_NEAR(TurnSince(start), 0.0f, 1e-4f);
        EXPECT_FALSE(Tower().menuHidden);
    }
}

TEST_F(MainCilinderTest, TheDragComesBackWithARevival) {
    Player& p = Start(1);
    p.GameOver();
    // As a watched video does: the hero comes back and the failure screen goes.
    p.Revive();
    p.GameOverMenu->SetActive(false);
    const glm::quat start = Tower().GetTransform().Rotation();
    Script({{Kind::Down, kOpenSpot}, {Kind::Move, kOpenSpot + glm::vec2(270.0f, 0.0f)}});
    Steps(2);
    EXPECT_NEAR(TurnSince(start), -100.0f, 1e-3f);
}

TEST_F(MainCilinderTest, DuringACageLevelsCameraSequenceTheTowerTurnsWhileTheHeroStands) {
    Player& p = Start(9);
    ASSERT_TRUE(p.isMovie);
    const glm::quat start = Tower().GetTransform().Rotation();
    Script({{Kind::Down, kOpenSpot}, {Kind::Move, kOpenSpot + glm::vec2(-54.0f, 0.0f)}});
    Steps(2);
    EXPECT_NEAR(TurnSince(start), 20.0f, 1e-3f);
    EXPECT_FALSE(Tower().menu->ActiveSelf());
    EXPECT_FLOAT_EQ(p.rotation, 20.0f) << "the hero does not ease while the sequence plays";
}

// Pointer coordinates no screen reports (a driver's garbage, a hostile script) turn the tower by
// the distance to the edge of the clamped area, two screen widths across the screen's middle,
// and never by an infinite angle: the tower's rotation and the hero stay finite.
TEST_F(MainCilinderTest, AWildPointerMoveTurnsTheTowerByNoMoreThanTheClampedDistance) {
    constexpr float kWidth = 1080.0f;
    // Degrees for a drag of `dx` pixels on the 1080-pixel screen.
    auto turnFor = [](float dx) { return dx * 500.0f / kWidth * MainCilinder::kDragFactor; };
    struct Case {
        const char* what;
        float x;        // where the pointer moves, pixels
        float clamped;  // where it is taken to be
    };
    const Case cases[] = {
        {"1e300 (as a float: infinity)", static_cast<float>(1e300), 2.0f * kWidth},
        {"the largest float", 3.4e38f, 2.0f * kWidth},
        {"the lowest float", -3.4e38f, -kWidth},
        {"not a number: the pointer stays", std::nanf(""), kOpenSpot.x},
        {"just outside the screen, within the margin", kWidth + 200.0f, kWidth + 200.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Player& p = Start(1);
        ASSERT_EQ(engine::Screen::Width(), 1080);
        const glm::quat start = Tower().GetTransform().Rotation();
        Script({{Kind::Down, kOpenSpot}, {Kind::Move, {c.x, kOpenSpot.y}}});
        Steps(2);
        EXPECT_FLOAT_EQ(engine::Input::PointerPosition().x, c.clamped);
        const float expected = turnFor(c.clamped - kOpenSpot.x);
        EXPECT_NEAR(p.rotation, expected, 1e-3f);
        EXPECT_NEAR(std::remainder(TurnSince(start) - expected, 360.0f), 0.0f, 1e-2f);
        Steps(30);
        const glm::quat q = Tower().GetTransform().Rotation();
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) &&
                    std::isfinite(q.w));
        const glm::vec3 hero = p.GetTransform().Position();
        EXPECT_TRUE(std::isfinite(hero.x) && std::isfinite(hero.y) && std::isfinite(hero.z));
    }
}

}  // namespace
}  // namespace hero_test
