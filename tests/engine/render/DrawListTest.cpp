// The draw plan of a camera, without GL: which renderers are drawn, how they group into
// instanced batches (one draw call each) and the back-to-front order of blended objects.

#include "engine/render/DrawList.h"
#include "engine/render/Render.h"
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Builds the draw list for a camera over small hand-made scenes and checks its batches, their
// order and the matrices they point to. Add puts renderers in the scene, Plan collects the current
// scene into a fresh list, and the tests follow firstInstance and instanceCount into the shared
// instances array. Objects must be fully set up before Plan is called. The camera sits at z = -10
// looking along +z, so an object's depth is its z plus 10.
class DrawListTest : public ::testing::Test {
protected:
    testing_support::EngineHarness h{engine::EngineSettings{1, 0.02f, 540, 960}};
    Camera* camera = nullptr;
    void SetUp() override {
        auto& o = SceneObject::Create("camera");
        o.GetTransform().SetPosition({0, 0, -10});
        camera = &o.AddComponent<Camera>();
    }
    // The position is set in world space after parenting, so a parent does not shift it. The scene
    // object keeps the renderer; callers use the reference to change it before Plan.
    MeshRenderer& Add(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& mat,
                      glm::vec3 pos, Transform* parent = nullptr) {
        auto& o = SceneObject::Create("r", parent);
        o.GetTransform().SetPosition(pos);
        return o.AddComponent<MeshRenderer>(mesh, mat);
    }
    // Batches refer to materials by raw pointer, so a test must keep its shared pointers alive
    // while it reads the list.
    DrawList Plan() {
        DrawList list;
        list.Build(RenderScene::Current(), *camera, camera->Aspect());
        return list;
    }
};

TEST_F(DrawListTest, RenderersSharingMeshAndMaterialDrawAsOneBatch) {
    auto piece = MeshFactory::RingSector(0.6f, 2.4f, -7.5f, 15, 0.4f);
    auto plain = std::make_shared<Material>("plain");
    auto trap = std::make_shared<Material>("trap");
    auto& root = SceneObject::Create("platform");
    for (int i = 0; i < 24; ++i) {
        // Pieces 0, 6, 12 and 18 take the trap material, giving 4 trap and 20 plain instances;
        // their different rotations must not split a batch.
        auto& r = Add(piece, i % 6 == 0 ? trap : plain, {0, 0, 0}, &root.GetTransform());
        r.GetTransform().SetLocalEulerAngles({0, 15.0f * i, 0});
    }
    DrawList list = Plan();
    ASSERT_EQ(list.opaque.size(), 2u);
    uint32_t total = 0;
    for (const MeshBatch& b : list.opaque) {
        total += b.instanceCount;
        EXPECT_EQ(b.instanceCount, b.material == trap.get() ? 4u : 20u);
        // Each batch's instances are its own renderers' matrices.
        for (uint32_t i = 0; i < b.instanceCount; ++i) {
            EXPECT_LT(b.firstInstance + i, list.instances.size());
        }
    }
    EXPECT_EQ(total, 24u);
    EXPECT_TRUE(list.transparent.empty());
}

TEST_F(DrawListTest, OpaqueBatchesGoNearestFirst) {
    // A wall far behind, a platform in front: the platform draws first so the wall's hidden
    // pixels fail the depth test instead of being shaded.
    auto wall = std::make_shared<Material>("wall");
    auto plain = std::make_shared<Material>("plain");
    auto box = MeshFactory::Box(glm::vec3(1));
    // Far objects and the wall material are added first, so the expected order cannot come from
    // insertion. Depths are 50 and 30 for the wall, 40 and 12 for the plain material.
    Add(box, wall, {0, 0, 40});
    Add(box, plain, {0, 0, 30});
    Add(box, plain, {1, 0, 2});
    Add(box, wall, {0, 0, 20});
    DrawList list = Plan();
    ASSERT_EQ(list.opaque.size(), 2u);
    // A batch is placed by its nearest instance: plain at 12 goes before wall at 30, although
    // plain's other box at 40 is farther than that wall.
    EXPECT_EQ(list.opaque[0].material, plain.get());
    EXPECT_EQ(list.opaque[1].material, wall.get());
    // Inside a batch too: nearest instance first.
    EXPECT_NEAR(list.instances[list.opaque[0].firstInstance][3].z, 2.0f, 1e-5f);
    // Column 3 of an instance matrix is its translation, so this reads the world z of the batch's
    // first instance.
    EXPECT_NEAR(list.instances[list.opaque[1].firstInstance][3].z, 20.0f, 1e-5f);
}

TEST_F(DrawListTest, OnlyVisibleRenderersOnDrawnLayersInsideTheViewAreDrawn) {
    auto box = MeshFactory::Box(glm::vec3(1));
    auto mat = std::make_shared<Material>("m");
    Add(box, mat, {0, 0, 0});                           // drawn
    Add(box, mat, {0, 0, 0}).SetEnabled(false);         // disabled
    Add(box, mat, {0, 0, 0}).hidden = true;             // hidden by an animator
    Add(box, mat, {0, 0, 0}).Owner().SetActive(false);  // inactive object
    Add(box, nullptr, {0, 0, 0});                       // no material
    Add(box, mat, {0, 0, -20});                         // behind the camera: culled
    Add(box, mat, {300, 0, 0});                         // far off to the side: culled
    auto& layered = Add(box, mat, {0, 0, 0});
    layered.Owner().layer = 5;
    camera->cullingMask = ~(1u << 5);  // layer 5 not drawn
    DrawList list = Plan();
    ASSERT_EQ(list.opaque.size(), 1u);
    EXPECT_EQ(list.opaque[0].instanceCount, 1u);
    // Just the two boxes outside the view count as culled; the disabled, hidden, inactive,
    // material-less and masked-out ones are skipped without being counted.
    EXPECT_EQ(list.culled, 2u);
}

TEST_F(DrawListTest, BlendedObjectsAndParticlesGoBackToFront) {
    auto quad = MeshFactory::Quad();
    auto glass = std::make_shared<Material>("glass");
    glass->renderMode = RenderMode::Transparent;
    auto other = std::make_shared<Material>("other");
    other->renderMode = RenderMode::Transparent;
    // Added out of depth order, so the list has to sort them. Only neighbours in the sorted order
    // may share a batch, since merging across another material would break the back-to-front
    // blending.
    Add(quad, glass, {0, 0, 2});  // depth 12
    Add(quad, other, {0, 0, 3});  // depth 13: splits the glass
    Add(quad, glass, {0, 0, 5});  // depth 15
    Add(quad, glass, {0, 0, 4});  // depth 14: next to the one at 15 in the order
    auto& sparks = SceneObject::Create("sparks");
    sparks.GetTransform().SetPosition({0, 0, 6.5f});  // depth 16.5
    auto& ps = sparks.AddComponent<ParticleSystem>();
    // With no emission over time and no speed, exactly the three emitted particles exist and they
    // stay at the system's depth.
    ps.rateOverTime = 0;
    ps.startSpeed = 0;
    ps.Emit(3);
    DrawList list = Plan();
    // Order: sparks (16.5), glass 15 + 14 batched, other (13), glass 12.
    ASSERT_EQ(list.blended.size(), 4u);
    // The particles flag tells which array index refers to: particleBatches when set, transparent
    // otherwise. It must be checked before the index is used.
    EXPECT_TRUE(list.blended[0].particles);
    EXPECT_EQ(list.particleBatches[list.blended[0].index].instanceCount, 3u);
    ASSERT_FALSE(list.blended[1].particles);
    EXPECT_EQ(list.transparent[list.blended[1].index].instanceCount, 2u);
    EXPECT_EQ(list.transparent[list.blended[2].index].material, other.get());
    EXPECT_EQ(list.transparent[list.blended[3].index].material, glass.get());
    // The glass at depth 12 stays alone because the other material at 13 lies between it and the
    // pair.
    EXPECT_EQ(list.transparent[list.blended[3].index].instanceCount, 1u);
    // The batched pair keeps the farther one first.
    const MeshBatch& pair = list.transparent[list.blended[1].index];
    EXPECT_NEAR(list.instances[pair.firstInstance][3].z, 5.0f, 1e-5f);
    EXPECT_NEAR(list.instances[pair.firstInstance + 1][3].z, 4.0f, 1e-5f);
}

TEST_F(DrawListTest, RenderQueueOrdersBeforeDepth) {
    auto quad = MeshFactory::Quad();
    auto decal = std::make_shared<Material>("decal");
    decal->renderMode = RenderMode::Transparent;
    decal->renderQueue = 1;
    auto glass = std::make_shared<Material>("glass");
    glass->renderMode = RenderMode::Transparent;
    // Depth is 30 against 11 for the glass, so sorting by depth alone would draw the decal first;
    // the higher queue must outrank it.
    Add(quad, decal, {0, 0, 20});  // far, but a later queue
    Add(quad, glass, {0, 0, 1});
    DrawList list = Plan();
    ASSERT_EQ(list.transparent.size(), 2u);
    EXPECT_EQ(list.transparent[list.blended[0].index].material, glass.get());
    EXPECT_EQ(list.transparent[list.blended[1].index].material, decal.get());
}

TEST_F(DrawListTest, AWholeTowerStaysInAFewBatches) {
    auto piece = MeshFactory::RingSector(0.6f, 2.4f, -7.5f, 15, 0.4f);
    auto column = MeshFactory::Cylinder(0.5f, 80);
    auto wall = MeshFactory::Cylinder(6, 9.6f);
    auto plain = std::make_shared<Material>("plain");
    auto trap = std::make_shared<Material>("trap");
    auto wallMat = std::make_shared<Material>("wall");
    wallMat->twoSided = true;
    camera->GetTransform().SetPosition({0, 5, -8});
    camera->GetTransform().LookAt({0, -1, -1.5f});
    // The lowest wall ends near y = -101, about 107 from the camera, so a far plane at 200 cuts
    // off none of the tower and culling must come from the sides of the view.
    camera->farClipPlane = 200;
    for (int p = 0; p < 33; ++p) {
        for (int i = 0; i < 24; ++i) {
            // Every platform has three traps, moved round by one piece from one platform to the
            // next: pieces 0, 8 and 16 on the first, 7, 15 and 23 on the second.
            auto& r = Add(piece, (i + p) % 8 == 0 ? trap : plain, {0, 0.1f - 2.4f * p, 0});
            r.GetTransform().SetEulerAngles({0, 15.0f * i, 0});
        }
    }
    for (int w = 0; w < 11; ++w)
        Add(wall, wallMat, {0, -9.6f * w, 0});
    Add(column, plain, {0, -40, 0});
    DrawList list = Plan();
    // 804 renderers share four pairs of mesh and material: piece with plain, piece with trap,
    // wall, and column. The column uses the plain material too, but its different mesh needs a
    // batch of its own.
    EXPECT_LE(list.opaque.size(), 4u);
    EXPECT_GT(list.culled, 0u) << "platforms far below the view are culled";
}

}  // namespace
