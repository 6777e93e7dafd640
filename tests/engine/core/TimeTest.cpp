// Fixed steps, frame time, time scale and the random generator's ranges.

#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace engine;

namespace {

// Checks how frame times turn into fixed steps and scaled game time, and how random bits map onto
// ranges. StepCounter records its fixed steps and the DeltaTime seen in both hooks, while
// ReferenceSteps works out the expected counts with its own accumulator.
class StepCounter : public Component {
public:
    int fixed = 0;
    std::vector<float> fixedDts;
    std::vector<float> frameDts;
    void FixedStep() override {
        ++fixed;
        fixedDts.push_back(Time::DeltaTime());
    }
    void FrameUpdate() override { frameDts.push_back(Time::DeltaTime()); }
};

// Reference: how many whole fixed steps fit in the accumulated scaled time after each frame.
std::vector<int> ReferenceSteps(const std::vector<double>& frames, double scale, double step) {
    std::vector<int> out;
    double acc = 0;
    for (double dt : frames) {
        acc += dt * scale;
        int n = 0;
        // The tolerance still counts a step when rounding leaves acc a hair short. With a step of
        // 0.02, frames of 0.005, 0.031 and 0.017 give 0, 1 and 1 steps, carrying 0.005, 0.016 and
        // 0.013 over.
        while (acc + 1e-7 >= step) {
            acc -= step;
            ++n;
        }
        out.push_back(n);
    }
    return out;
}

TEST(TimeTest, FixedStepCountsFollowTheAccumulatedScaledTime) {
    struct Case {
        const char* what;
        std::vector<double> frames;
        float scale;
    };
    std::vector<Case> cases = {
        {"60 Hz", std::vector<double>(30, 1.0 / 60.0), 1.0f},
        {"uneven", {0.005, 0.031, 0.017, 0.0, 0.045, 0.02, 0.019, 0.021, 0.1}, 1.0f},
        {"exact multiples", {0.02, 0.04, 0.06}, 1.0f},
        {"time scale 0.01", std::vector<double>(300, 1.0 / 60.0), 0.01f},
    };
    for (auto& c : cases) {
        testing_support::EngineHarness h;
        auto& counter = SceneObject::Create("c").AddComponent<StepCounter>();
        Time::SetTimeScale(c.scale);
        std::vector<int> got;
        for (double dt : c.frames) {
            int before = counter.fixed;
            h.Engine().Frame(dt);
            got.push_back(counter.fixed - before);
        }
        EXPECT_EQ(got, ReferenceSteps(c.frames, c.scale, 0.02f)) << c.what;
        // Inside a fixed step DeltaTime is the step length, whatever the frame time or time scale.
        for (float dt : counter.fixedDts) EXPECT_FLOAT_EQ(dt, 0.02f) << c.what;
    }
}

TEST(TimeTest, FrameTimeIsScaledAndLongFramesAreClamped) {
    testing_support::EngineHarness h;
    auto& counter = SceneObject::Create("c").AddComponent<StepCounter>();
    h.RunFrames(1, 0.01);
    Time::SetTimeScale(0.5f);
    h.RunFrames(1, 0.01);
    Time::SetTimeScale(1.0f);
    h.RunFrames(1, 5.0);  // a stall: game time advances by the clamp only
    ASSERT_EQ(counter.frameDts.size(), 3u);
    EXPECT_FLOAT_EQ(counter.frameDts[1], 0.005f);
    EXPECT_FLOAT_EQ(counter.frameDts[2], 1.0f / 3.0f);
    EXPECT_NEAR(Time::GameTime(), 0.01 + 0.005 + 1.0 / 3.0, 1e-6);
    // Unscaled time is neither scaled nor clamped: 0.01 + 0.01 + 5.0 = 5.02.
    EXPECT_NEAR(Time::UnscaledTime(), 5.02, 1e-9);
    // Game time comes to about 0.348 s, or 17 whole steps of 0.02 s, so the stall must not cause a
    // burst of 250.
    EXPECT_LE(counter.fixed, 18);
}

TEST(RandomTest, IntegerRangesNeverReturnTheUpperBound) {
    struct Case {
        uint32_t bits;
        int min, max, expected;
    };
    // The draw is spread over max - min values: for -3 to 3 that is six, so the largest draw lands
    // on 2. The last case spans 2^32 - 1 values, more than a signed 32-bit integer can hold.
    std::vector<Case> cases = {
        {0u, 0, 10, 0},
        {0xFFFFFFFFu, 0, 10, 9},   // the largest draw stays below max
        {0x80000000u, 0, 10, 5},
        {0xFFFFFFFFu, -3, 3, 2},
        {0u, -3, 3, -3},
        {0xFFFFFFFFu, 5, 5, 5},    // empty range gives min
        {0xFFFFFFFFu, 5, 4, 5},
        {0xFFFFFFFFu, INT32_MIN, INT32_MAX, INT32_MAX - 1},
    };
    for (auto& c : cases) {
        EXPECT_EQ(RandomGenerator::MapToIntRange(c.bits, c.min, c.max), c.expected)
            << c.bits << " in [" << c.min << "," << c.max << ")";
    }
    RandomGenerator g(7);
    for (int i = 0; i < 10000; ++i) {
        int v = g.Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
    }
}

TEST(RandomTest, FloatRangesReachBothBounds) {
    EXPECT_EQ(RandomGenerator::MapToFloatRange(0u, -1.0f, 2.0f), -1.0f);
    // Unlike the integer ranges, the largest draw gives the upper bound itself.
    EXPECT_EQ(RandomGenerator::MapToFloatRange(0xFFFFFFFFu, -1.0f, 2.0f), 2.0f);
    EXPECT_NEAR(RandomGenerator::MapToFloatRange(0x80000000u, 0.0f, 1.0f), 0.5f, 1e-6);
}

TEST(RandomTest, TheSameSeedGivesTheSameSequence) {
    testing_support::EngineHarness a({.seed = 99});
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 1000));
    // The harness was seeded with 99 too, so this rewinds the shared generator to its starting
    // point.
    Random::InitState(99);
    std::vector<int> second;
    for (int i = 0; i < 20; ++i) second.push_back(Random::Range(0, 1000));
    EXPECT_EQ(first, second);
}

}  // namespace
