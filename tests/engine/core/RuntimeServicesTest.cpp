// Coroutines, the main-thread queue and handles.

#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace engine;

namespace {

// Checks coroutine timing and ownership, work posted to the main thread, and handles to destroyed
// objects. Both coroutine tests run Steps, which logs 1 before its first wait, 2 a frame later and
// 3 after the given seconds. It holds log by reference, so the vector must exist whenever it
// resumes.
Coroutine Steps(std::vector<int>& log, double wait) {
    log.push_back(1);
    co_await NextFrame();
    log.push_back(2);
    co_await WaitSeconds(wait);
    log.push_back(3);
}

TEST(CoroutineTest, RunsToTheFirstWaitAtOnceThenOncePerFrame) {
    testing_support::EngineHarness h;
    auto& owner = SceneObject::Create("owner");
    std::vector<int> log;
    h.Engine().StartCoroutine(owner, Steps(log, 0.1));
    EXPECT_EQ(log, (std::vector<int>{1}));
    h.RunFrames(1, 0.05);
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    h.RunFrames(1, 0.05);
    // Only 0.05 s of the 0.1 s wait has passed; the next frame completes it.
    EXPECT_EQ(log.size(), 2u);
    h.RunFrames(1, 0.05);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(h.Engine().coroutines.Count(), 0u);
}

TEST(CoroutineTest, StopsWhenItsOwnerDies) {
    testing_support::EngineHarness h;
    auto& owner = SceneObject::Create("owner");
    std::vector<int> log;
    h.Engine().StartCoroutine(owner, Steps(log, 1.0));
    h.Engine().Destroy(owner);  // the owner lives until the end of this frame
    h.RunFrames(1);
    // The owner is still alive when this frame resumes the coroutine, so 2 is logged, but 3 must
    // not follow.
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    h.RunFor(2.0);
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    EXPECT_EQ(h.Engine().coroutines.Count(), 0u);
}

TEST(MainThreadQueueTest, WorkPostedFromOtherThreadsRunsAtTheStartOfTheNextFrame) {
    testing_support::EngineHarness h;
    std::vector<int> order;
    std::thread producer([&] {
        for (int i = 0; i < 100; ++i) h.Engine().mainThread.Post([&order, i] { order.push_back(i); });
    });
    // After the join all 100 items are posted, so an empty order shows that none ran on the
    // producer's thread.
    producer.join();
    EXPECT_TRUE(order.empty());
    h.RunFrames(1);
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
}

TEST(HandleTest, HandlesOfDestroyedObjectsStayDeadEvenWhenSlotsAreReused) {
    testing_support::EngineHarness h;
    auto& a = SceneObject::Create("a");
    Ref<SceneObject> ref(&a);
    h.Engine().Destroy(a);
    h.RunFrames(1);
    EXPECT_FALSE(ref);
    for (int i = 0; i < 10; ++i) SceneObject::Create("filler");
    EXPECT_FALSE(ref) << "a new object in the freed slot is not the old one";
    EXPECT_EQ(ref.Get(), nullptr);
}

}  // namespace
