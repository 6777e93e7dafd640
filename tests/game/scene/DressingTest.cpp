// Templates are drawn and touchable: merged recipe meshes land where their shapes are placed,
// pieces share one mesh per kind, hull colliders are solid and built from the piece's mesh.

#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "game/scene/RecipeMesh.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <set>

using testing_support::GameHarness;

namespace {

ShapeRecipe Box(glm::vec3 size, glm::vec3 position, glm::vec3 rotation = glm::vec3(0.0f),
                glm::vec3 scale = glm::vec3(1.0f)) {
    ShapeRecipe s;
    s.kind = ShapeRecipe::Kind::Box;
    s.size = size;
    s.position = position;
    s.rotation = rotation;
    s.scale = scale;
    return s;
}

void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

}  // namespace

TEST(DressingTest, MergedShapesKeepTheirPlacementScaleAndTurn) {
    struct Case {
        const char* what;
        std::vector<ShapeRecipe> shapes;
        glm::vec3 min, max;
        size_t triangles;
    };
    const Case cases[] = {
        {"one box moved", {Box({1, 2, 4}, {1, 0, 0})}, {0.5f, -1, -2}, {1.5f, 1, 2}, 12},
        {"scaled along x",
         {Box({1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {3, 1, 1})},
         {-1.5f, -0.5f, -0.5f},
         {1.5f, 0.5f, 0.5f},
         12},
        // A quarter turn about z carries +x to +y: the long side stands up.
        {"turned about z",
         {Box({4, 1, 1}, {0, 0, 0}, {0, 0, 90})},
         {-0.5f, -2, -0.5f},
         {0.5f, 2, 0.5f},
         12},
        {"two boxes",
         {Box({1, 1, 1}, {-2, 0, 0}), Box({1, 1, 1}, {2, 0, 0})},
         {-2.5f, -0.5f, -0.5f},
         {2.5f, 0.5f, 0.5f},
         24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto mesh = RecipeMesh::Build(MeshRecipe{c.shapes}, c.what);
        ExpectNear(mesh->GetBounds().min, c.min);
        ExpectNear(mesh->GetBounds().max, c.max);
        EXPECT_EQ(mesh->TriangleCount(), c.triangles);
        // Every face still faces outwards: its normal points away from its own box's centre.
        const engine::MeshData& d = mesh->Data();
        for (size_t i = 0; i < d.indices.size(); i += 3) {
            glm::vec3 a = d.positions[d.indices[i]], b = d.positions[d.indices[i + 1]],
                      e = d.positions[d.indices[i + 2]];
            glm::vec3 centre = c.shapes[i / 36].position;
            EXPECT_GT(glm::dot(glm::cross(b - a, e - a), (a + b + e) / 3.0f - centre), 0.0f);
        }
    }
}

TEST(DressingTest, PlatformPiecesAreDrawnAndSolidWithOneMeshPerKind) {
    GameHarness h;
    std::set<const engine::Mesh*> meshes;
    for (const TemplateObject& platform : h.Config().platforms) {
        const engine::Transform& root = platform->GetTransform();
        for (size_t k = 0; k < 24; ++k) {
            const engine::SceneObject& piece = root.GetChild(k).Owner();
            SCOPED_TRACE(piece.name);
            const auto* renderer = piece.GetComponent<engine::MeshRenderer>();
            const auto* hull = piece.GetComponent<engine::MeshCollider>();
            if (piece.ComponentCount() == 0)
                continue;  // a gap
            ASSERT_NE(renderer, nullptr);
            ASSERT_TRUE(renderer->mesh && renderer->sharedMaterial);
            meshes.insert(renderer->mesh.get());
            ASSERT_NE(hull, nullptr);
            EXPECT_FALSE(hull->isTrigger);
            // The hull spans the piece's own mesh.
            engine::Bounds hullBounds;
            for (const glm::vec3& p : hull->Points())
                hullBounds.Encapsulate(p);
            ExpectNear(hullBounds.min, renderer->mesh->GetBounds().min);
            ExpectNear(hullBounds.max, renderer->mesh->GetBounds().max);
        }
    }
    // Plain, trap and high trap: three meshes shared by every platform.
    EXPECT_EQ(meshes.size(), 3u);
    EXPECT_NE(h.Config().platformEnd->GetComponent<engine::MeshCollider>(), nullptr);
}
