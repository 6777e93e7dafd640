// Where pointer input enters the engine, its coordinates are kept within one screen size around
// the screen (an infinity goes to the edge), and a coordinate that is not a number keeps the
// pointer's last one.

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::PointerEvent;
using Kind = engine::PointerEvent::Kind;

TEST(PointerClampTest, PositionsBeyondTheMarginAreClampedAndNonFiniteOnesKeepTheLastValue) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        glm::vec2 pushed;
        glm::vec2 read;  // on a 540 x 960 screen, the pointer last at (100, 200)
    };
    const Case cases[] = {
        {"on the screen", {540.0f, 960.0f}, {540.0f, 960.0f}},
        {"within the margin", {-540.0f, 1919.0f}, {-540.0f, 1919.0f}},
        {"the largest floats", {3.4e38f, 3.4e38f}, {1080.0f, 1920.0f}},
        {"the lowest floats", {-3.4e38f, -3.4e38f}, {-540.0f, -960.0f}},
        {"infinities", {kInf, -kInf}, {1080.0f, -960.0f}},
        {"not a number in x", {nan, 300.0f}, {100.0f, 300.0f}},
        {"not a number in y", {400.0f, nan}, {400.0f, 200.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::EngineHarness h;
        engine::Screen::SetSize(540, 960);
        engine::InputSystem& input = h.Engine().Service<engine::InputSystem>();
        input.PushPointer({Kind::Down, {100.0f, 200.0f}, PointerEvent::kMouse});
        h.RunFrames(1);
        input.PushPointer({Kind::Move, c.pushed, PointerEvent::kMouse});
        h.RunFrames(1);
        EXPECT_EQ(input.PointerPosition(), c.read);
        EXPECT_TRUE(input.PointerHeld());
    }
}

TEST(PointerClampTest, TouchesAreClampedLikeThePointer) {
    testing_support::EngineHarness h;
    engine::Screen::SetSize(540, 960);
    engine::InputSystem& input = h.Engine().Service<engine::InputSystem>();
    input.PushPointer({Kind::Down, {1e30f, -1e30f}, 4});
    h.RunFrames(1);
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.TouchPosition(0), glm::vec2(1080.0f, -960.0f));
    EXPECT_EQ(input.PointerPosition(), glm::vec2(1080.0f, -960.0f));
}

}  // namespace
