// Tween values at chosen times, sequences, deferred actions, kills and dead targets.

#include "engine/tween/Tween.h"
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

using namespace engine;

namespace {

// Drives tweens through an engine harness frame by frame, then compares the tweened value, the
// recorded callback times or the order of calls with figures worked out by hand. Tests that read a
// value at a set time step there through the fixture, while the others run a fixed number of
// frames or call the easing function directly. Callbacks write into locals of the test body by
// reference, so every frame that may run them has to run before that body ends. The two components
// near the middle report through one list at namespace scope, which their test clears before it
// measures.
constexpr double kDt = 0.05;  // frame length used by the value tests: times land on frames

// RunTo only moves forward, so the times within a test must rise. Its 1e-9 slack keeps rounding in
// the summed 0.05 steps from adding one frame too many.
class TweenTest : public ::testing::Test {
protected:
    testing_support::EngineHarness h;
    // Runs whole frames up to game time t (created at time 0).
    void RunTo(double t) {
        while (Time::GameTime() + 1e-9 < t) h.Engine().Frame(kDt);
    }
};

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    float value = 0;
    // No ease is set, so the default applies. With a length of 1 second, game time equals
    // progress: at 0.25 the value is 10 * (1 - 0.75^2) = 4.375.
    Tweens::Float(nullptr, [&] { return value; }, [&](const float& v) { value = v; }, 10.0f, 1.0);
    struct Row {
        double t;
        float expected;  // 10 * (1 - (1 - t)^2)
    };
    // The row at 1.5 lies past the end and checks that the value stays at 10.
    for (Row r : {Row{0.25, 4.375f}, Row{0.5, 7.5f}, Row{0.75, 9.375f}, Row{1.0, 10.0f}, Row{1.5, 10.0f}}) {
        RunTo(r.t);
        EXPECT_NEAR(value, r.expected, 1e-4) << "t=" << r.t;
    }
}

TEST_F(TweenTest, BackOutWithOvershootFollowsItsFormula) {
    const float s = 1.02f;
    float peak = 0;
    // The curve peaks where u = -2s / (3(s + 1)), about -0.337, so near t = 0.66. Steps of 0.01
    // come close enough to that point for the 1e-3 tolerance below.
    for (int i = 0; i <= 100; ++i) {
        float t = i / 100.0f;
        float u = t - 1;
        float expected = 1 + (s + 1) * u * u * u + s * u * u;
        EXPECT_NEAR(Evaluate(Ease::OutBack, t, s), expected, 1e-6) << "t=" << t;
        peak = std::max(peak, Evaluate(Ease::OutBack, t, s));
    }
    EXPECT_NEAR(peak, 1.0385f, 1e-3) << "passes its end by about 4 %";

    // Through a tween of an anchored-position-like value.
    glm::vec2 pos{0, -200};
    Tweens::Manager()
        .To<glm::vec2>(nullptr, [&] { return pos; }, [&](const glm::vec2& v) { pos = v; },
                       glm::vec2(0, 0), 0.3)
        .SetEase(Ease::OutBack, s);
    RunTo(0.1);
    // A third of the way gives u = -2/3 and an eased progress of about 0.855, so y is near -29.
    float t = 0.1f / 0.3f, u = t - 1;
    EXPECT_NEAR(pos.y, -200 + 200 * (1 + (s + 1) * u * u * u + s * u * u), 1e-3);
    RunTo(0.3);
    EXPECT_FLOAT_EQ(pos.y, 0);
}

TEST_F(TweenTest, FromTweenJumpsAtOnceAndReturns) {
    auto& title = SceneObject::Create("title");
    title.GetTransform().SetPosition({0, 50, 0});
    // From() swaps the ends: 350 becomes the start and the current 50 the target. Halfway, the
    // default ease has covered 0.75 of the 300 units, which leaves y at 125.
    Tweens::MoveY(title.GetTransform(), 350.0f, 0.8).From();
    EXPECT_FLOAT_EQ(title.GetTransform().Position().y, 350.0f) << "jumps before any frame";
    RunTo(0.4);
    EXPECT_NEAR(title.GetTransform().Position().y, 350 - 300 * 0.75f, 1e-3);
    RunTo(0.8);
    EXPECT_FLOAT_EQ(title.GetTransform().Position().y, 50.0f);
}

TEST_F(TweenTest, DelayedGrowthStartsAfterItsDelay) {
    auto& glow = SceneObject::Create("glow");
    glow.GetTransform().SetLocalScale(glm::vec3(0));
    Tweens::Scale(glow.GetTransform(), glm::vec3(1), 0.3).SetDelay(0.1);
    struct Row {
        double t;
        float scale;
    };
    // The delay comes on top of the length, so growth runs from 0.1 to 0.4. Time 0.25 is its
    // midpoint, where the default ease gives 0.75.
    for (Row r : {Row{0.05, 0.0f}, Row{0.1, 0.0f}, Row{0.25, 0.75f}, Row{0.4, 1.0f}}) {
        RunTo(r.t);
        EXPECT_NEAR(glow.GetTransform().LocalScale().x, r.scale, 1e-4) << "t=" << r.t;
    }
}

TEST_F(TweenTest, SequenceFiresItsActionsAtTheirTimes) {
    auto& camera = SceneObject::Create("camera");
    std::vector<double> fired;
    Sequence& seq = Tweens::NewSequence();
    // Callbacks add no length: the first is due at 1.5 + 3 + 1.5 = 6 seconds and the second 3
    // seconds later, at 9.
    seq.Append(Tweens::MoveY(camera.GetTransform(), -76, 1.5))
        .AppendInterval(3)
        .Append(Tweens::MoveY(camera.GetTransform(), 0, 1.5))
        .AppendCallback([&] { fired.push_back(Time::GameTime()); })
        .AppendInterval(3)
        .AppendCallback([&] { fired.push_back(Time::GameTime()); });
    EXPECT_DOUBLE_EQ(seq.Duration(), 9.0);
    // 500 frames of 0.02 make 10 seconds, enough to pass the last callback at 9.
    for (int i = 0; i < 500; ++i) {
        h.Engine().Frame(0.02);
        if (std::abs(Time::GameTime() - 1.5) < 1e-6) {
            EXPECT_NEAR(camera.GetTransform().Position().y, -76, 1e-4);
        }
    }
    ASSERT_EQ(fired.size(), 2u);
    // A callback can only run on a frame, so it may come up to one frame late but must not come
    // early.
    EXPECT_NEAR(fired[0], 6.0, 0.02 + 1e-9);
    EXPECT_GE(fired[0], 6.0 - 1e-9);
    EXPECT_NEAR(fired[1], 9.0, 0.02 + 1e-9);
    EXPECT_GE(fired[1], 9.0 - 1e-9);
    EXPECT_FLOAT_EQ(camera.GetTransform().Position().y, 0);
}

// Every entry is a string literal, so views are enough; copying the literals into std::string
// here set off GCC 12's -Warray-bounds false alarm in the release build.
std::vector<std::string_view> order;

class Scheduler : public Component {
public:
    void FrameUpdate() override {
        uint64_t frame = Time::FrameCount();
        // The frame number is captured by value because the action runs after FrameUpdate has
        // returned and its local is gone.
        Tweens::Defer([frame] {
            order.push_back(Time::FrameCount() == frame ? "action (same frame)" : "action (later)");
        });
        order.push_back("scheduler update returns");
    }
};

class Bystander : public Component {
public:
    void FrameUpdate() override { order.push_back("bystander update"); }
};

TEST_F(TweenTest, DeferredActionRunsInTheSameFramesTweenStepAfterEveryUpdate) {
    order.clear();
    SceneObject::Create("s").AddComponent<Scheduler>();
    SceneObject::Create("b").AddComponent<Bystander>();
    h.RunFrames(1);  // set-ups
    // Drops whatever the set-up frame recorded, so that the list holds exactly one frame's
    // entries.
    order.clear();
    h.RunFrames(1);
    EXPECT_EQ(order, (std::vector<std::string_view>{"scheduler update returns", "bystander update",
                                                "action (same frame)"}));
}

TEST_F(TweenTest, ActionScheduledFromAnActionWaitsForTheNextUpdate) {
    std::vector<uint64_t> frames;
    Tweens::Defer([&] {
        frames.push_back(Time::FrameCount());
        Tweens::Defer([&] { frames.push_back(Time::FrameCount()); });
    });
    h.RunFrames(3);
    // Three frames ran but only two entries are expected, so neither action may repeat.
    EXPECT_EQ(frames, (std::vector<uint64_t>{1, 2}));
}

TEST_F(TweenTest, KilledOrOrphanedTweensNeverComplete) {
    struct Case {
        const char* what;
        std::function<void(SceneObject&)> stop;
    };
    std::vector<Case> cases = {
        {"Kill(target) of the transform", [](SceneObject& o) { Tweens::Kill(o.GetTransform()); }},
        {"the object is destroyed", [this](SceneObject& o) { h.Engine().Destroy(o); }},
        {"a parent is destroyed",
         [this](SceneObject& o) { h.Engine().Destroy(o.GetTransform().Parent()->Owner()); }},
    };
    for (auto& c : cases) {
        auto& parent = SceneObject::Create("parent");
        auto& unit = SceneObject::Create("unit", &parent.GetTransform());
        bool completed = false;
        glm::quat start = unit.GetTransform().Rotation();
        Tweens::Rotate(unit.GetTransform(), rotation::Euler(0, 180, 0) * start, 0.3)
            .OnComplete([&] { completed = true; });
        // 0.06 of the 0.3 seconds pass, so the tween is under way but unfinished when it is
        // stopped.
        h.RunFrames(3, 0.02);
        c.stop(unit);
        // Another 0.6 seconds would be ample for a surviving tween to finish and set the flag.
        h.RunFrames(30, 0.02);
        EXPECT_FALSE(completed) << c.what;
        // The count covers the whole manager, so a tween left over from one case would also fail
        // the next.
        EXPECT_EQ(Tweens::Manager().ActiveCount(), 0u) << c.what;
    }
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndRunsTheAction) {
    auto& o = SceneObject::Create("o");
    bool completed = false;
    Tweens::MoveY(o.GetTransform(), 10, 1).OnComplete([&] { completed = true; });
    h.RunFrames(2);
    // No frame runs between the kill and the checks, so the end value and the action must both
    // come from the call itself.
    EXPECT_EQ(Tweens::Kill(o.GetTransform(), true), 1);
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(o.GetTransform().Position().y, 10);
}

TEST_F(TweenTest, UnscaledTweensRunWhileGameTimeStands) {
    float scaled = 0, unscaled = 0;
    Tweens::Float(nullptr, [&] { return scaled; }, [&](const float& v) { scaled = v; }, 1, 0.5)
        .SetEase(Ease::Linear);
    Tweens::Float(nullptr, [&] { return unscaled; }, [&](const float& v) { unscaled = v; }, 1, 0.5)
        .SetEase(Ease::Linear)
        .SetUnscaled();
    Time::SetTimeScale(0);
    h.RunFrames(5, 0.05);
    EXPECT_FLOAT_EQ(scaled, 0);
    // Five frames of 0.05 are 0.25 seconds, half the length, and the linear ease makes that 0.5.
    EXPECT_NEAR(unscaled, 0.5f, 1e-4);
}

TEST_F(TweenTest, SequenceLinkedToAnObjectDiesWithIt) {
    auto& owner = SceneObject::Create("owner");
    bool ran = false;
    Tweens::NewSequence().AppendInterval(0.1).AppendCallback([&] { ran = true; }).SetTarget(owner);
    // The owner goes before any frame has run, so the callback due at 0.1 cannot have fired
    // already.
    h.Engine().Destroy(owner);
    h.RunFrames(20);
    EXPECT_FALSE(ran);
}

}  // namespace
