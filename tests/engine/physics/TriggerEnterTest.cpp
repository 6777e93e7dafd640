// Trigger enters: a trigger falling through a platform piece (also on a turned tower),
// disabled colliders, overlaps that stay or come back, and callbacks that disable or destroy
// colliders while the enters of a step are being delivered.

#include "PhysicsFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace engine;
using namespace physics_test;
using Calls = std::vector<std::string>;

namespace {

struct FallCase {
    const char* name;
    float startHeight;     // of the ball's centre
    int changeBeforeStep;  // the tower and piece take their pose just before this step
    float towerYaw;        // degrees
    float pieceYaw;        // degrees, the piece's own turn inside the tower
    float towerScale;      // uniform
    float ballYaw;         // the ball falls at this yaw ...
    float ballRadius;      // ... and this distance from the tower axis
    bool expectEnter;
};

void PrintTo(const FallCase& c, std::ostream* os) {
    *os << c.name;
}

class FallThroughPieceTest : public ::testing::TestWithParam<FallCase> {};

TEST_P(FallThroughPieceTest, EntersOnceAtTheFirstOverlapWhereThePieceIs) {
    const FallCase& c = GetParam();
    testing_support::EngineHarness h;
    EnterLog log;
    SceneObject& tower = SceneObject::Create("tower");
    // Pieces elsewhere on the ring come first: the touched piece is not the first of its
    // platform's pieces.
    for (float yaw : {90.0f, 180.0f, 270.0f}) {
        MakePiece("decoy", &tower.GetTransform()).GetTransform().SetLocalRotation(Yaw(yaw));
    }
    MeshCollider& piece = MakePiece("piece", &tower.GetTransform());
    const glm::vec3 above = Yaw(c.ballYaw) * glm::vec3(-c.ballRadius, 0, 0);
    SphereCollider& ball = MakeBall("ball", above + glm::vec3(0, c.startHeight, 0));
    ball.Owner().AddComponent<ConstantFall>(15.0f);
    ball.Owner().AddComponent<EnterRecorder>(log);

    // Reference: 0.3 per step; the ball (radius 0.25) first overlaps the slab (top 0, bottom
    // -0.4 scaled) at the first height strictly between the two, widened by the radius.
    const int steps = 20;
    const float bottom = -0.4f * c.towerScale;
    float expectedHeight = NAN;
    for (int k = 1; k <= steps; ++k) {
        const float y = c.startHeight - 0.3f * static_cast<float>(k);
        if (y < 0.25f && y > bottom - 0.25f) {
            expectedHeight = y;
            break;
        }
    }

    for (int k = 1; k <= steps; ++k) {
        if (k == c.changeBeforeStep) {
            tower.GetTransform().SetRotation(Yaw(c.towerYaw));
            tower.GetTransform().SetLocalScale(glm::vec3(c.towerScale));
            piece.GetTransform().SetLocalRotation(Yaw(c.pieceYaw));
        }
        h.RunFrames(1, kStep);
    }

    EXPECT_NEAR(ball.GetTransform().Position().y, c.startHeight - 0.3f * steps, 1e-4);
    if (c.expectEnter) {
        ASSERT_EQ(log.calls, Calls{"ball->piece"});
        EXPECT_NEAR(log.heights[0], expectedHeight, 1e-4);
    } else {
        EXPECT_EQ(log.calls, Calls{});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FallThroughPieceTest,
    ::testing::Values(
        // Every phase of the 0.3 steps against the slab: the ball never passes unseen.
        FallCase{"phase_000", 2.00f, 1, 0, 0, 1, 0, 1.5f, true},
        FallCase{"phase_007", 2.07f, 1, 0, 0, 1, 0, 1.5f, true},
        FallCase{"phase_014", 2.14f, 1, 0, 0, 1, 0, 1.5f, true},
        FallCase{"phase_021", 2.21f, 1, 0, 0, 1, 0, 1.5f, true},
        FallCase{"phase_028", 2.28f, 1, 0, 0, 1, 0, 1.5f, true},
        // The tower turned by 37°: the piece is where the turn put it, and no longer at yaw 0.
        FallCase{"turned_ball_over_turned_piece", 2.0f, 1, 37, 0, 1, 37, 1.5f, true},
        FallCase{"turned_ball_over_old_place", 2.0f, 1, 37, 0, 1, 0, 1.5f, false},
        FallCase{"turned_other_way", 2.0f, 1, -37, 0, 1, -37, 1.5f, true},
        // Turned while the ball is already falling: the piece follows its parent.
        FallCase{"turned_midway_ball_over_turned_piece", 2.0f, 4, 37, 0, 1, 37, 1.5f, true},
        FallCase{"turned_midway_ball_over_old_place", 2.0f, 4, 37, 0, 1, 0, 1.5f, false},
        // The piece turned inside the tower, and both turned.
        FallCase{"piece_turned_midway_ball_over_it", 2.0f, 4, 0, 37, 1, 37, 1.5f, true},
        FallCase{"piece_turned_midway_ball_over_old_place", 2.0f, 4, 0, 37, 1, 0, 1.5f, false},
        FallCase{"tower_and_piece_turned", 2.0f, 4, 20, 17, 1, 37, 1.5f, true},
        // A tower scaled twice: the piece spans radius 1.2 to 4.8 and is 0.8 thick. At
        // radius 3 the ball misses the unscaled piece.
        FallCase{"tower_scaled", 2.0f, 1, 0, 0, 2, 0, 3.0f, true},
        FallCase{"tower_scaled_midway", 2.0f, 4, 0, 0, 2, 0, 3.0f, true},
        FallCase{"tower_not_scaled_ball_outside", 2.0f, 1, 0, 0, 1, 0, 3.0f, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- which colliders take part ----

struct ParticipationCase {
    const char* name;
    void (*setUp)(SphereCollider& ball, MeshCollider& piece);
    Calls expected;
};

void PrintTo(const ParticipationCase& c, std::ostream* os) {
    *os << c.name;
}

class ParticipationTest : public ::testing::TestWithParam<ParticipationCase> {};

TEST_P(ParticipationTest, OnlyEnabledPairsWithATriggerEnter) {
    const ParticipationCase& c = GetParam();
    testing_support::EngineHarness h;
    EnterLog log;
    MeshCollider& piece = MakePiece("piece", nullptr);
    piece.Owner().AddComponent<EnterRecorder>(log);
    // Overlapping the piece's top face by 0.15 from the start.
    SphereCollider& ball = MakeBall("ball", OnRing(0) + glm::vec3(0, 0.1f, 0));
    ball.Owner().AddComponent<EnterRecorder>(log);
    c.setUp(ball, piece);
    h.RunFrames(5, kStep);
    EXPECT_EQ(log.calls, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParticipationTest,
    ::testing::Values(
        // Both objects hear of the pair once, the earlier-created collider's object first.
        ParticipationCase{
            "both_enabled", [](SphereCollider&, MeshCollider&) {}, {"piece->ball", "ball->piece"}},
        ParticipationCase{"piece_collider_disabled",
                          [](SphereCollider&, MeshCollider& p) { p.SetEnabled(false); },
                          {}},
        ParticipationCase{"ball_collider_disabled",
                          [](SphereCollider& b, MeshCollider&) { b.SetEnabled(false); },
                          {}},
        ParticipationCase{"piece_object_inactive",
                          [](SphereCollider&, MeshCollider& p) { p.Owner().SetActive(false); },
                          {}},
        // Two triggers are still one pair.
        ParticipationCase{"both_triggers",
                          [](SphereCollider&, MeshCollider& p) { p.isTrigger = true; },
                          {"piece->ball", "ball->piece"}},
        // Solid against solid is a contact for the solver, never an enter.
        ParticipationCase{"neither_a_trigger",
                          [](SphereCollider& b, MeshCollider&) { b.isTrigger = false; },
                          {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TriggerEnterTest, StayingOverlapEntersOnceAndEveryNewOverlapAgain) {
    testing_support::EngineHarness h;
    EnterLog log;
    MeshCollider& piece = MakePiece("piece", nullptr);
    SphereCollider& ball = MakeBall("ball", OnRing(0) + glm::vec3(0, 0.1f, 0));
    ball.Owner().AddComponent<EnterRecorder>(log);
    Transform& t = ball.GetTransform();

    h.RunFrames(10, kStep);
    EXPECT_EQ(log.calls.size(), 1u) << "staying inside";

    t.SetPosition(OnRing(0) + glm::vec3(0, 2, 0));
    h.RunFrames(3, kStep);
    EXPECT_EQ(log.calls.size(), 1u) << "apart";

    t.SetPosition(OnRing(0) + glm::vec3(0, -0.2f, 0));
    h.RunFrames(3, kStep);
    EXPECT_EQ(log.calls.size(), 2u) << "back inside";

    // A collider that leaves the world and comes back makes a new pair.
    piece.SetEnabled(false);
    piece.SetEnabled(true);
    h.RunFrames(3, kStep);
    EXPECT_EQ(log.calls.size(), 3u) << "re-enabled while overlapping";
}

// ---- callbacks changing the delivery in progress ----

// The hero's first recorder acts when it hears of "a"; the pairs of the step are (hero, a)
// and (hero, b), delivered in that order.
enum class Action {
    None,
    DisableOtherCollider,
    DisableOwnCollider,
    DestroyOther,
    DestroyOwnObject,
    DeactivateOther,
    DisableOtherRecorder
};

struct DeliveryCase {
    const char* name;
    Action action;
    Calls expected;
};

void PrintTo(const DeliveryCase& c, std::ostream* os) {
    *os << c.name;
}

class DeliveryTest : public ::testing::TestWithParam<DeliveryCase> {};

TEST_P(DeliveryTest, ACallbackStopsFurtherCallsForWhatItTookAway) {
    const DeliveryCase& c = GetParam();
    testing_support::EngineHarness h;
    EnterLog log;
    SphereCollider& hero = MakeBall("hero", {0, 0, 0});
    SceneObject& a = SceneObject::Create("a");
    a.GetTransform().SetPosition({-0.3f, 0, 0});
    BoxCollider& aBox = a.AddComponent<BoxCollider>();
    aBox.size = glm::vec3(0.5f);
    EnterRecorder& aRecorder = a.AddComponent<EnterRecorder>(log);
    SceneObject& b = SceneObject::Create("b");
    b.GetTransform().SetPosition({0.3f, 0, 0});
    b.AddComponent<BoxCollider>().size = glm::vec3(0.5f);
    b.AddComponent<EnterRecorder>(log);

    Engine& engine = h.Engine();
    SceneObject& heroObject = hero.Owner();
    heroObject.AddComponent<EnterRecorder>(log, "hero", [&](Collider& other) {
        if (&other.Owner() != &a)
            return;
        switch (c.action) {
            case Action::None:
                break;
            case Action::DisableOtherCollider:
                other.SetEnabled(false);
                break;
            case Action::DisableOwnCollider:
                hero.SetEnabled(false);
                break;
            case Action::DestroyOther:
                engine.Destroy(a);
                break;
            case Action::DestroyOwnObject:
                engine.Destroy(heroObject);
                break;
            case Action::DeactivateOther:
                a.SetActive(false);
                break;
            case Action::DisableOtherRecorder:
                aRecorder.SetEnabled(false);
                break;
        }
    });
    heroObject.AddComponent<EnterRecorder>(log, "hero2");

    h.RunFrames(1, kStep);
    EXPECT_EQ(log.calls, c.expected);
    h.RunFrames(2, kStep);
    EXPECT_EQ(log.calls, c.expected) << "nothing more in later steps";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeliveryTest,
    ::testing::Values(
        DeliveryCase{"nothing_done",
                     Action::None,
                     {"hero->a", "hero2->a", "a->hero", "hero->b", "hero2->b", "b->hero"}},
        DeliveryCase{"other_collider_disabled",
                     Action::DisableOtherCollider,
                     {"hero->a", "hero->b", "hero2->b", "b->hero"}},
        DeliveryCase{"own_collider_disabled", Action::DisableOwnCollider, {"hero->a"}},
        DeliveryCase{
            "other_destroyed", Action::DestroyOther, {"hero->a", "hero->b", "hero2->b", "b->hero"}},
        DeliveryCase{"own_object_destroyed", Action::DestroyOwnObject, {"hero->a"}},
        DeliveryCase{"other_deactivated",
                     Action::DeactivateOther,
                     {"hero->a", "hero->b", "hero2->b", "b->hero"}},
        // Only that component is skipped; the pair itself still stands.
        DeliveryCase{"other_recorder_disabled",
                     Action::DisableOtherRecorder,
                     {"hero->a", "hero2->a", "hero->b", "hero2->b", "b->hero"}}),
    [](const auto& info) { return std::string(info.param.name); });


// ---- what a trigger meets changing under it ----

// A ball staying where a platform is while the platform or the ball changes between steps:
// every change that brings a new piece under the ball enters once, and what the ball met
// before never answers for what is there now.
struct ChangeCase {
    const char* name;
    // Makes the first scene (the ball at the first piece's place), then changes it.
    std::function<void(testing_support::EngineHarness&, SphereCollider&, EnterLog&)> change;
    Calls expected;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class TriggerChangeTest : public ::testing::TestWithParam<ChangeCase> {};

// A platform under `parent`: a piece at each yaw, named "<name><index>".
SceneObject& Platform(const std::string& name, std::initializer_list<float> yaws) {
    SceneObject& platform = SceneObject::Create(name + "Platform");
    int i = 0;
    for (float yaw : yaws) {
        MakePiece(name + std::to_string(i++), &platform.GetTransform())
            .GetTransform()
            .SetLocalRotation(Yaw(yaw));
    }
    return platform;
}

TEST_P(TriggerChangeTest, EveryNewPieceUnderTheBallEntersOnce) {
    const ChangeCase& c = GetParam();
    testing_support::EngineHarness h;
    EnterLog log;
    SphereCollider& ball = MakeBall("ball", OnRing(0) + glm::vec3(0, 0.1f, 0));
    ball.Owner().AddComponent<EnterRecorder>(log);
    c.change(h, ball, log);
    EXPECT_EQ(log.calls, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TriggerChangeTest,
    ::testing::Values(
        ChangeCase{"PlatformRebuiltWithMorePieces",
                   [](testing_support::EngineHarness& h, SphereCollider&, EnterLog&) {
                       SceneObject& old = Platform("old", {0});
                       h.RunFrames(3, kStep);
                       h.Engine().Destroy(old);
                       h.RunFrames(1, kStep);  // the old platform's objects are gone
                       Platform("new", {90, 180, 270, 0});
                       h.RunFrames(3, kStep);
                   },
                   {"ball->old0", "ball->new3"}},
        ChangeCase{"PlatformRebuiltWithFewerPieces",
                   [](testing_support::EngineHarness& h, SphereCollider&, EnterLog&) {
                       SceneObject& old = Platform("old", {90, 180, 270, 0});
                       h.RunFrames(3, kStep);
                       h.Engine().Destroy(old);
                       h.RunFrames(1, kStep);
                       Platform("new", {0});
                       h.RunFrames(3, kStep);
                   },
                   {"ball->old3", "ball->new0"}},
        // Large groups (with a bounds tree) and small ones reuse the storage of those that
        // went, each holding only its own pieces: the second round puts its pieces under the
        // ball at other places in the groups than the first.
        ChangeCase{"LargeAndSmallPlatformsTakeTurns",
                   [](testing_support::EngineHarness& h, SphereCollider&, EnterLog&) {
                       // 71 pieces round from yaw 30, and one at yaw 0 (under the ball) at
                       // `underAt`.
                       auto large = [](const std::string& name, int underAt) -> SceneObject& {
                           SceneObject& platform = SceneObject::Create(name + "Platform");
                           for (int i = 0, k = 0; i < 71; ++i) {
                               const float yaw =
                                   i == underAt ? 0 : 30.0f + 4.0f * static_cast<float>(k++);
                               MakePiece(name + std::to_string(i), &platform.GetTransform())
                                   .GetTransform()
                                   .SetLocalRotation(Yaw(yaw));
                           }
                           return platform;
                       };
                       auto round = [&h](SceneObject& big, SceneObject& small) {
                           SceneObject& beside = Platform(small.name + "_beside", {270});
                           h.RunFrames(2, kStep);
                           h.Engine().Destroy(big);
                           h.Engine().Destroy(small);
                           h.Engine().Destroy(beside);
                           h.RunFrames(1, kStep);
                       };
                       SceneObject& largeA = large("large_a", 70);
                       round(largeA, Platform("small_a", {90, 180}));
                       SceneObject& largeB = large("large_b", 0);
                       round(largeB, Platform("small_b", {0, 90}));
                   },
                   {"ball->large_a70", "ball->large_b0", "ball->small_b0"}},
        // A destroyed platform's group leaves the world whole; the platform beside it stays.
        ChangeCase{"OneOfTwoPlatformsDestroyed",
                   [](testing_support::EngineHarness& h, SphereCollider&, EnterLog&) {
                       SceneObject& gone = Platform("a", {0});
                       SceneObject& kept = Platform("b", {90, 0});
                       h.RunFrames(3, kStep);
                       h.Engine().Destroy(gone);
                       h.RunFrames(3, kStep);
                       MakePiece("added", &kept.GetTransform());
                       h.RunFrames(3, kStep);
                   },
                   {"ball->a0", "ball->b1", "ball->added"}},
        // Queued for destruction is not yet being destroyed: a piece taken away meanwhile
        // leaves its group as usual.
        ChangeCase{"PieceDeactivatedWhileItsPlatformWaitsForDestruction",
                   [](testing_support::EngineHarness& h, SphereCollider&, EnterLog&) {
                       SceneObject& old = Platform("old", {90, 0, 180});
                       h.RunFrames(3, kStep);
                       h.Engine().Destroy(old);
                       old.FindChild("old0")->SetActive(false);
                       h.RunFrames(1, kStep);
                       Platform("new", {0});
                       h.RunFrames(3, kStep);
                   },
                   {"ball->old1", "ball->new0"}},
        ChangeCase{"PieceAddedUnderTheBall",
                   [](testing_support::EngineHarness& h, SphereCollider&, EnterLog&) {
                       SceneObject& platform = Platform("decoy", {90, 180});
                       h.RunFrames(3, kStep);
                       MakePiece("added", &platform.GetTransform());
                       h.RunFrames(3, kStep);
                   },
                   {"ball->added"}},
        ChangeCase{"PieceUnderTheBallRemovedAndPutBack",
                   [](testing_support::EngineHarness& h, SphereCollider&, EnterLog&) {
                       SceneObject& platform = Platform("p", {90, 0, 180});
                       h.RunFrames(3, kStep);
                       SceneObject& under = *platform.FindChild("p1");
                       under.SetActive(false);
                       h.RunFrames(3, kStep);
                       under.SetActive(true);
                       h.RunFrames(3, kStep);
                   },
                   {"ball->p1", "ball->p1"}},
        ChangeCase{"BallGrowsOntoAPiece",
                   [](testing_support::EngineHarness& h, SphereCollider& ball, EnterLog&) {
                       Platform("p", {0});
                       ball.GetTransform().SetPosition(OnRing(0) + glm::vec3(0, 1.0f, 0));
                       h.RunFrames(3, kStep);
                       ball.radius = 1.2f;
                       h.RunFrames(3, kStep);
                   },
                   {"ball->p0"}},
        ChangeCase{"TheBallGoesAndANewBallComes",
                   [](testing_support::EngineHarness& h, SphereCollider& ball, EnterLog& log) {
                       Platform("p", {0});
                       h.RunFrames(3, kStep);
                       h.Engine().Destroy(ball.Owner());
                       h.RunFrames(1, kStep);
                       MakeBall("next", OnRing(0) + glm::vec3(0, 0.1f, 0))
                           .Owner()
                           .AddComponent<EnterRecorder>(log);
                       h.RunFrames(3, kStep);
                   },
                   {"ball->p0", "next->p0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a whole tower entering the world at one step ----

struct TowerCase {
    const char* name;
    int platforms;
    int piecesPerPlatform;  // at yaws 0, 15, 30, ...
    bool triggersOnBodies;  // or standalone triggers without a body
};

void PrintTo(const TowerCase& c, std::ostream* os) {
    *os << c.name;
}

class TowerEntryTest : public ::testing::TestWithParam<TowerCase> {};

// Everything built in one frame enters the world together at the first step: each platform's
// group with the bounds of all its pieces, and every trigger, however many enter at once.
// Each platform has a trigger over its last piece (the one farthest round from its first)
// and a trigger beside the ring that touches nothing.
TEST_P(TowerEntryTest, EveryTriggerMeetsItsPieceAtTheFirstStep) {
    const TowerCase& c = GetParam();
    testing_support::EngineHarness h;
    EnterLog log;
    Calls expected;
    constexpr float kSlot = 2.4f;  // between platforms, world units
    const float lastYaw = 15.0f * static_cast<float>(c.piecesPerPlatform - 1);
    for (int i = 0; i < c.platforms; ++i) {
        std::string tag = "p";  // built by appends: GCC 12 misreads "p" + string as an overflow
        tag += std::to_string(i);
        tag += '_';
        SceneObject& platform = SceneObject::Create(tag + "platform");
        platform.GetTransform().SetPosition({0, -kSlot * static_cast<float>(i), 0});
        for (int k = 0; k < c.piecesPerPlatform; ++k) {
            MakePiece(tag + std::to_string(k), &platform.GetTransform())
                .GetTransform()
                .SetLocalRotation(Yaw(15.0f * static_cast<float>(k)));
        }
        const glm::vec3 top(0, -kSlot * static_cast<float>(i), 0);
        // Small enough to stay clear of the neighbouring pieces (0.2 either side at the ring).
        constexpr float kRadius = 0.1f;
        const glm::vec3 places[] = {OnRing(lastYaw) + top + glm::vec3(0, 0.05f, 0),
                                    OnRing(lastYaw) * 3.0f + top};
        for (int t = 0; t < 2; ++t) {
            const std::string name = tag + (t == 0 ? "over" : "beside");
            SphereCollider* ball = nullptr;
            if (c.triggersOnBodies) {
                ball = &MakeBall(name, places[t], kRadius);
            } else {
                SceneObject& o = SceneObject::Create(name);
                o.GetTransform().SetPosition(places[t]);
                ball = &o.AddComponent<SphereCollider>();
                ball->radius = kRadius;
                ball->isTrigger = true;
            }
            ball->Owner().AddComponent<EnterRecorder>(log);
        }
        expected.push_back(tag + "over->" + tag + std::to_string(c.piecesPerPlatform - 1));
    }
    h.RunFrames(1, kStep);
    Calls first = log.calls;
    std::sort(first.begin(), first.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(first, expected) << "at the first step";
    h.RunFrames(3, kStep);
    EXPECT_EQ(log.calls.size(), expected.size()) << "nothing more while everything stays";
}

INSTANTIATE_TEST_SUITE_P(
    Towers, TowerEntryTest,
    ::testing::Values(
        TowerCase{"OnePieceAlone", 1, 1, false},
        // The trigger is over the last piece: the group's bounds must cover all of them.
        TowerCase{"WholeRing", 1, 24, false},
        // Triggers on bodies, as the hero's and the units' are.
        TowerCase{"TwoPlatforms", 2, 3, true},
        // A level's worth of groups and standalone triggers entering at one step.
        TowerCase{"TowerOfStandaloneTriggers", 33, 24, false},
        TowerCase{"TowerOfTriggersOnBodies", 33, 12, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a piece's place in its platform's group ----

struct PiecePoseCase {
    const char* name;
    glm::vec3 platformScale;  // uniform or not
    glm::vec3 localPosition;
    float localYaw;  // degrees
    glm::vec3 localScale;
    glm::vec3 center;
};

void PrintTo(const PiecePoseCase& c, std::ostream* os) {
    *os << c.name;
}

class PiecePoseTest : public ::testing::TestWithParam<PiecePoseCase> {};

// The second piece of a turned, lowered platform (the first one makes the group) is where its
// transform puts it: small triggers at points of its slab found by the piece's own
// local-to-world matrix (near its top face and near its bottom face) meet it; triggers just
// above the slab and just beside it do not.
TEST_P(PiecePoseTest, APieceSitsInItsGroupWhereItsTransformPutsIt) {
    const PiecePoseCase& c = GetParam();
    testing_support::EngineHarness h;
    EnterLog log;
    SceneObject& platform = SceneObject::Create("platform");
    Transform& pt = platform.GetTransform();
    pt.SetPosition({0.3f, -2.4f, 0.2f});
    pt.SetRotation(Yaw(25));
    pt.SetLocalScale(c.platformScale);
    MakePiece("first", &pt).GetTransform().SetLocalRotation(Yaw(180));
    MeshCollider& piece = MakePiece("piece", &pt);
    Transform& t = piece.GetTransform();
    t.SetLocalPosition(c.localPosition);
    t.SetLocalRotation(Yaw(c.localYaw));
    t.SetLocalScale(c.localScale);
    piece.center = c.center;
    // In the slab's own frame (0.4 thick below y = 0, 0.2 either side of its middle at
    // radius 1.5).
    const std::pair<const char*, glm::vec3> probes[] = {
        {"top", {-1.5f, -0.02f, 0}},
        {"bottom", {-1.5f, -0.38f, 0}},
        {"above", {-1.5f, 0.12f, 0}},
        {"beside", {-1.5f, -0.2f, 0.35f}},
    };
    for (const auto& [name, q] : probes) {
        SceneObject& ball = SceneObject::Create(name);
        ball.GetTransform().SetPosition(glm::vec3(t.LocalToWorld() * glm::vec4(c.center + q, 1)));
        auto& sphere = ball.AddComponent<SphereCollider>();
        sphere.radius = 0.03f;
        sphere.isTrigger = true;
        ball.AddComponent<EnterRecorder>(log);
    }
    h.RunFrames(2, kStep);
    std::sort(log.calls.begin(), log.calls.end());
    EXPECT_EQ(log.calls, (Calls{"bottom->piece", "top->piece"}));
}

INSTANTIATE_TEST_SUITE_P(
    Poses, PiecePoseTest,
    ::testing::Values(
        PiecePoseCase{"Turned", {1, 1, 1}, {0, 0, 0}, 40, {1, 1, 1}, {0, 0, 0}},
        // The centre turns with the piece.
        PiecePoseCase{"TurnedWithACentre", {1, 1, 1}, {0.2f, 0.5f, -0.1f}, 90, {1, 1, 1},
                      {0.4f, 0, 0}},
        // The centre and the slab scale with the piece.
        PiecePoseCase{"ScaledWithACentre", {1, 1, 1}, {0, 0.2f, 0}, 30, {1, 1.6f, 1},
                      {0, 0.3f, 0}},
        // A scaled platform: the piece's frame comes from the world.
        PiecePoseCase{"OnAScaledPlatform", {1.5f, 1.5f, 1.5f}, {0, 0.2f, 0}, 40, {1, 1, 1},
                      {0.1f, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- triggers meeting triggers ----

struct TriggerSpec {
    const char* object;  // triggers naming the same object share it (it sits at the origin)
    glm::vec3 center;
    float radius;
    int layer;
};

using Objects = std::map<std::string, SceneObject*>;

struct CrowdCase {
    const char* name;
    std::vector<TriggerSpec> triggers;
    // Runs after the first three frames (and runs frames itself).
    void (*change)(testing_support::EngineHarness& h, Objects& objects);
    Calls expected;  // sorted
};

void PrintTo(const CrowdCase& c, std::ostream* os) {
    *os << c.name;
}

class TriggerCrowdTest : public ::testing::TestWithParam<CrowdCase> {};

// Triggers find each other by their bounds wherever they lie: whatever their order along any
// axis, however many one spans, and as they come, go and move.
TEST_P(TriggerCrowdTest, OverlappingTriggersOfDifferentObjectsEnter) {
    const CrowdCase& c = GetParam();
    testing_support::EngineHarness h;
    EnterLog log;
    Objects objects;
    PhysicsWorld::Current().IgnoreLayerCollision(3, 4);
    for (const TriggerSpec& t : c.triggers) {
        SceneObject*& o = objects[t.object];
        if (!o) {
            o = &SceneObject::Create(t.object);
            o->layer = t.layer;
            o->AddComponent<EnterRecorder>(log);
        }
        auto& sphere = o->AddComponent<SphereCollider>();
        sphere.center = t.center;
        sphere.radius = t.radius;
        sphere.isTrigger = true;
    }
    h.RunFrames(3, kStep);
    if (c.change)
        c.change(h, objects);
    std::sort(log.calls.begin(), log.calls.end());
    EXPECT_EQ(log.calls, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Crowds, TriggerCrowdTest,
    ::testing::Values(
        // Each meets its neighbours only; the last is far from all.
        CrowdCase{"ChainAlongX",
                  {{"a", {0, 0, 0}, 0.5f, 0},
                   {"b", {0.8f, 0, 0}, 0.5f, 0},
                   {"c", {1.6f, 0, 0}, 0.5f, 0},
                   {"d", {5, 0, 0}, 0.5f, 0}},
                  nullptr,
                  {"a->b", "b->a", "b->c", "c->b"}},
        // One large trigger over small ones that never meet each other, and one just outside.
        CrowdCase{"OneSpansMany",
                  {{"big", {0, 0, 0}, 3, 0},
                   {"s1", {-2, 0, 0}, 0.2f, 0},
                   {"s2", {0, 0, 0}, 0.2f, 0},
                   {"s3", {2, 0, 0}, 0.2f, 0},
                   {"s4", {3.3f, 0, 0}, 0.2f, 0}},
                  nullptr,
                  {"big->s1", "big->s2", "big->s3", "s1->big", "s2->big", "s3->big"}},
        // Spread up a column: "side" shares the pair's height but not their place, and the
        // top pair meets far above.
        CrowdCase{"SpreadUpAColumn",
                  {{"a", {0, 0, 0}, 0.5f, 0},
                   {"b", {0, 0.8f, 0}, 0.5f, 0},
                   {"side", {3, 0.4f, 0}, 0.5f, 0},
                   {"c", {0, 10, 0.2f}, 0.5f, 0},
                   {"d", {0, 10.5f, -0.2f}, 0.5f, 0},
                   {"e", {0.1f, 20, 0}, 0.5f, 0}},
                  nullptr,
                  {"a->b", "b->a", "c->d", "d->c"}},
        // Layers 3 and 4 are ignored; 3 still meets 3.
        CrowdCase{"LayersDecide",
                  {{"a", {0, 0, 0}, 0.5f, 3},
                   {"b", {0.5f, 0, 0}, 0.5f, 4},
                   {"c", {-0.5f, 0, 0}, 0.5f, 3}},
                  nullptr,
                  {"a->c", "c->a"}},
        // Two triggers of one object meet each other never, another object once.
        CrowdCase{"TriggersOfOneObject",
                  {{"pair", {0, 0, 0}, 0.5f, 0},
                   {"pair", {0.6f, 0, 0}, 0.5f, 0},
                   {"other", {1.4f, 0, 0}, 0.5f, 0}},
                  nullptr,
                  {"other->pair", "pair->other"}},
        // One trigger leaves from between others and comes back: the rest keep meeting as
        // before, and its pair enters again.
        CrowdCase{"OneLeavesAndComesBack",
                  {{"a", {0, 0, 0}, 0.5f, 0},
                   {"b", {0.8f, 0, 0}, 0.5f, 0},
                   {"c", {5, 0, 0}, 0.5f, 0},
                   {"d", {5.8f, 0, 0}, 0.5f, 0}},
                  [](testing_support::EngineHarness& h, Objects& o) {
                      o["b"]->SetActive(false);
                      h.RunFrames(2, kStep);
                      o["d"]->GetTransform().SetPosition({20, 0, 0});
                      h.RunFrames(2, kStep);
                      o["d"]->GetTransform().SetPosition({-5.8f, 0, 0});  // onto a and b
                      o["b"]->SetActive(true);
                      h.RunFrames(2, kStep);
                  },
                  {"a->b", "a->b", "a->d", "b->a", "b->a", "b->d", "c->d", "d->a", "d->b",
                   "d->c"}},
        // A trigger moved onto another enters at the next step, and again after leaving.
        CrowdCase{"MovesOntoAnother",
                  {{"a", {0, 0, 0}, 0.5f, 0}, {"b", {0, 0, 0}, 0.5f, 0}},
                  [](testing_support::EngineHarness& h, Objects& o) {
                      o["b"]->GetTransform().SetPosition({3, 0, 0});
                      h.RunFrames(2, kStep);
                      o["b"]->GetTransform().SetPosition({0, 0, 0.7f});
                      h.RunFrames(2, kStep);
                  },
                  {"a->b", "a->b", "b->a", "b->a"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- colliders leaving from anywhere in the world's list ----

struct LeaveCase {
    const char* name;
    std::vector<int> leaving;  // of the six triggers, in this order
    Calls expected;            // sorted enters of the first steps
};

void PrintTo(const LeaveCase& c, std::ostream* os) {
    *os << c.name;
}

class LeavingTest : public ::testing::TestWithParam<LeaveCase> {};

// Six triggers in three overlapping pairs (t0 t1, t2 t3, t4 t5) registered in order; some are
// disabled again before the first step. The world counts those taking part at once, the
// others meet as if the rest never came, and all meet once the rest come back.
TEST_P(LeavingTest, TheOthersCarryOn) {
    const LeaveCase& c = GetParam();
    testing_support::EngineHarness h;
    EnterLog log;
    std::vector<SphereCollider*> balls;
    for (int i = 0; i < 6; ++i) {
        std::string name = "t";  // built by appends, as above
        name += std::to_string(i);
        SceneObject& o = SceneObject::Create(name);
        o.GetTransform().SetPosition({static_cast<float>(i / 2) * 5 + 0.6f * (i % 2), 0, 0});
        auto& sphere = o.AddComponent<SphereCollider>();
        sphere.radius = 0.5f;
        sphere.isTrigger = true;
        o.AddComponent<EnterRecorder>(log);
        balls.push_back(&sphere);
    }
    PhysicsWorld& world = PhysicsWorld::Current();
    for (int i : c.leaving)
        balls[static_cast<size_t>(i)]->SetEnabled(false);
    EXPECT_EQ(world.ColliderCount(), 6 - c.leaving.size()) << "before the step";
    h.RunFrames(2, kStep);
    EXPECT_EQ(world.ColliderCount(), 6 - c.leaving.size()) << "after the step";
    std::sort(log.calls.begin(), log.calls.end());
    EXPECT_EQ(log.calls, c.expected);
    log.calls.clear();
    for (SphereCollider* b : balls)
        b->SetEnabled(true);
    h.RunFrames(1, kStep);
    EXPECT_EQ(world.ColliderCount(), 6u);
    const size_t pairsBack = 3 - c.expected.size() / 2;
    EXPECT_EQ(log.calls.size(), 2 * pairsBack) << "the pairs that were broken enter again";
}

INSTANTIATE_TEST_SUITE_P(
    Leaving, LeavingTest,
    ::testing::Values(
        LeaveCase{"None", {}, {"t0->t1", "t1->t0", "t2->t3", "t3->t2", "t4->t5", "t5->t4"}},
        LeaveCase{"First", {0}, {"t2->t3", "t3->t2", "t4->t5", "t5->t4"}},
        LeaveCase{"Middle", {3}, {"t0->t1", "t1->t0", "t4->t5", "t5->t4"}},
        LeaveCase{"Last", {5}, {"t0->t1", "t1->t0", "t2->t3", "t3->t2"}},
        LeaveCase{"LastThenOneBefore", {5, 2}, {"t0->t1", "t1->t0"}},
        LeaveCase{"OneBeforeThenLast", {4, 5}, {"t0->t1", "t1->t0", "t2->t3", "t3->t2"}},
        LeaveCase{"AllButOne", {0, 1, 2, 4, 5}, {}},
        LeaveCase{"All", {5, 4, 3, 2, 1, 0}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
