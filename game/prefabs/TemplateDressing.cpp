/*
 * Gives a scene object the renderer and collider its piece recipe asks for. Dress fetches the mesh
 * through Built, which builds it on first use and keeps it with its hull points, then passes that
 * entry to AddCollider. Objects dressed from the same recipe thus share one mesh and one point
 * list.
 */
#include "game/prefabs/TemplateDressing.h"

#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "game/prefabs/RecipeBuilder.h"

#include <algorithm>
#include <cassert>

namespace {

// The distinct vertices of a mesh (flat-shaded meshes repeat every corner once per face): the
// same hull from far fewer points, which the physics world hashes and wraps at every level load.
std::vector<glm::vec3> HullPoints(const std::vector<glm::vec3>& positions) {
    std::vector<glm::vec3> points = positions;
    // Orders by x, then y, then z, so identical points end up side by side, which std::unique
    // relies on. Comparison is exact: a flat-shaded box shrinks from 24 vertices to 8 corners, but
    // points that differ by a rounding error both stay.
    auto less = [](const glm::vec3& a, const glm::vec3& b) {
        if (a.x != b.x) return a.x < b.x;
        if (a.y != b.y) return a.y < b.y;
        return a.z < b.z;
    };
    std::sort(points.begin(), points.end(), less);
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

}  // namespace

TemplateDressing::TemplateDressing(const Materials& m) : materials(m) {}

TemplateDressing::~TemplateDressing() = default;

// The key is the recipe's address, not its content. A recipe must therefore keep its address and
// stay unchanged after first use, and two equal recipes at different addresses get separate
// meshes. The name counts only on the first call.
TemplateDressing::BuiltMesh& TemplateDressing::Built(const MeshRecipe& recipe,
                                                     const std::string& name) {
    BuiltMesh& built = meshes[&recipe];
    if (!built.mesh) {
        built.mesh = RecipeBuilder::BuildMesh(recipe, name);
        built.hull = std::make_shared<const std::vector<glm::vec3>>(HullPoints(built.mesh->Data().positions));
    }
    return built;
}

const std::shared_ptr<engine::Mesh>& TemplateDressing::MeshFor(const MeshRecipe& recipe,
                                                               const std::string& name) {
    return Built(recipe, name).mesh;
}

void TemplateDressing::Dress(engine::SceneObject& object, const PieceRecipe& piece) {
    // Stays null for a piece without a mesh. Such a piece can still have a sphere, box or capsule
    // collider, but not a hull, which takes its points from the mesh.
    const BuiltMesh* built = nullptr;
    if (piece.mesh) {
        built = &Built(*piece.mesh, piece.name);
        auto material = materials.find(piece.material);
        assert(material != materials.end() && "the loader checks every material name");
        object.AddComponent<engine::MeshRenderer>(built->mesh, material->second);
    }
    if (piece.collider)
        AddCollider(object, *piece.collider, built);
}

void TemplateDressing::AddCollider(engine::SceneObject& object, const ColliderRecipe& recipe,
                                   const BuiltMesh* mesh) {
    // Each case stores its new collider here so that the settings common to all kinds, centre and
    // trigger flag, are applied once after the switch. A new kind must set it too.
    engine::Collider* collider = nullptr;
    switch (recipe.kind) {
        case ColliderRecipe::Kind::Sphere: {
            auto& sphere = object.AddComponent<engine::SphereCollider>();
            sphere.radius = recipe.radius;
            collider = &sphere;
            break;
        }
        case ColliderRecipe::Kind::Box: {
            auto& box = object.AddComponent<engine::BoxCollider>();
            box.size = recipe.size;
            collider = &box;
            break;
        }
        case ColliderRecipe::Kind::Capsule: {
            auto& capsule = object.AddComponent<engine::CapsuleCollider>();
            capsule.radius = recipe.radius;
            capsule.height = recipe.height;
            collider = &capsule;
            break;
        }
        case ColliderRecipe::Kind::Hull: {
            assert(mesh && "the loader gives every hull collider a mesh");
            auto& hull = object.AddComponent<engine::MeshCollider>();
            hull.SetPoints(mesh->hull);
            collider = &hull;
            break;
        }
    }
    collider->center = recipe.center;
    collider->isTrigger = recipe.isTrigger;
}
