// The layer collision matrix: ignored layer pairs neither report trigger enters nor touch.

#include "PhysicsFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace engine;
using namespace physics_test;

namespace {

// `ignored` lists the layer pairs to switch off before the run, and `meet` says whether ball and
// piece should still interact.
struct LayerCase {
    const char* name;
    int ballLayer;
    int pieceLayer;
    std::vector<std::pair<int, int>> ignored;
    bool meet;
};

void PrintTo(const LayerCase& c, std::ostream* os) {
    *os << c.name;
}

class LayerMatrixTest : public ::testing::TestWithParam<LayerCase> {
protected:
    // Applies the case's layers and ignored pairs. The tests call it once the harness and both
    // objects exist, and before the first frame, so no step runs with the default layers.
    void Place(SceneObject& piece, SceneObject& ball) {
        const LayerCase& c = GetParam();
        piece.layer = c.pieceLayer;
        ball.layer = c.ballLayer;
        for (auto [a, b] : c.ignored)
            PhysicsWorld::Current().IgnoreLayerCollision(a, b);
    }
};

// The ball's centre is 0.1 above the top face and its radius is 0.25, so the two overlap from the
// start. Three frames must still give a single enter, not one per step.
TEST_P(LayerMatrixTest, IgnoredPairsReportNoEnter) {
    testing_support::EngineHarness h;
    EnterLog log;
    MeshCollider& piece = MakePiece("piece", nullptr);
    SphereCollider& ball = MakeBall("ball", OnRing(0) + glm::vec3(0, 0.1f, 0));
    ball.Owner().AddComponent<EnterRecorder>(log);
    Place(piece.Owner(), ball.Owner());
    h.RunFrames(3, kStep);
    EXPECT_EQ(log.calls.size(), GetParam().meet ? 1u : 0u);
}

TEST_P(LayerMatrixTest, IgnoredPairsDoNotTouch) {
    testing_support::EngineHarness h;
    MeshCollider& piece = MakePiece("piece", nullptr);
    // A solid ball whose lowest point starts 0.75 above the face. MakeBall turns gravity off, so
    // the next line has to turn it on.
    SphereCollider& ball = MakeBall("ball", OnRing(0) + glm::vec3(0, 1, 0), 0.25f, false);
    ball.Owner().GetComponent<Rigidbody>()->useGravity = true;
    Place(piece.Owner(), ball.Owner());
    // Two seconds are enough to tell the outcomes apart: free fall covers nearly 20 units, far
    // below the -5 limit, while a ball that lands stays with its centre one radius above the face.
    h.RunFor(2.0, kStep);
    const float y = ball.GetTransform().Position().y;
    if (GetParam().meet) {
        EXPECT_NEAR(y, 0.25f, 0.02f) << "rests on the piece";
    } else {
        EXPECT_LT(y, -5.0f) << "falls through";
    }
}

// The two pair_ignored rows give the pair in opposite orders, so the matrix must be symmetric.
// another_pair_ignored shares layer 8 with the ignored pair and must still meet.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayerMatrixTest,
    ::testing::Values(LayerCase{"nothing_ignored", 9, 9, {}, true},
                      LayerCase{"pair_ignored", 8, 9, {{8, 9}}, false},
                      LayerCase{"pair_ignored_other_way_round", 8, 9, {{9, 8}}, false},
                      LayerCase{"another_pair_ignored", 8, 10, {{8, 9}}, true},
                      LayerCase{"layer_with_itself", 3, 3, {{3, 3}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The ball stays on the default layer 0 and overlaps the piece throughout, so lifting the ban is
// the only change that can cause the enter.
TEST(LayerMatrixChangeTest, AllowingAPairAgainWhileOverlappingEntersAtTheNextStep) {
    testing_support::EngineHarness h;
    EnterLog log;
    MeshCollider& piece = MakePiece("piece", nullptr);
    SphereCollider& ball = MakeBall("ball", OnRing(0) + glm::vec3(0, 0.1f, 0));
    ball.Owner().AddComponent<EnterRecorder>(log);
    piece.Owner().layer = 9;
    PhysicsWorld& world = PhysicsWorld::Current();
    world.IgnoreLayerCollision(0, 9);
    EXPECT_TRUE(world.GetIgnoreLayerCollision(9, 0));
    h.RunFrames(3, kStep);
    EXPECT_TRUE(log.calls.empty());
    // The third argument false allows the pair again; a single frame must then be enough for the
    // enter.
    world.IgnoreLayerCollision(0, 9, false);
    h.RunFrames(1, kStep);
    EXPECT_EQ(log.calls.size(), 1u);
}

TEST(LayerMatrixChangeTest, LayersOutOfRangeAreLoggedAndChangeNothing) {
    testing_support::EngineHarness h;
    PhysicsWorld& world = PhysicsWorld::Current();
    world.IgnoreLayerCollision(32, 0);
    world.IgnoreLayerCollision(-1, 5);
    EXPECT_EQ(h.Log().Count("IgnoreLayerCollision: layers 32 and 0 must lie in 0..31; ignored"),
              1u);
    EXPECT_TRUE(h.Log().Contains("layers -1 and 5"));
    // Scans the whole matrix, so a bad index that wrapped onto a valid layer, such as 32 onto 0,
    // would show. ASSERT stops at the first wrong pair.
    for (int a = 0; a < PhysicsWorld::kLayerCount; ++a) {
        for (int b = 0; b < PhysicsWorld::kLayerCount; ++b) {
            ASSERT_FALSE(world.GetIgnoreLayerCollision(a, b));
        }
    }

    // An object on a layer out of range is logged once and meets as layer 0.
    EnterLog log;
    MeshCollider& piece = MakePiece("piece", nullptr);
    piece.Owner().layer = 40;
    SphereCollider& ball = MakeBall("ball", OnRing(0) + glm::vec3(0, 0.1f, 0));
    ball.Owner().AddComponent<EnterRecorder>(log);
    // Three frames, so that a warning repeated at every step would push the count below past 1.
    h.RunFrames(3, kStep);
    EXPECT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(h.Log().Count("Collider on 'piece': layer 40 is outside 0..31; using layer 0"), 1u);
}

}  // namespace
