/*
 * Turns recipes into components on template objects, through two caches: meshes by an opaque key
 * and materials by name. Dress is the entry point; it obtains the mesh first, because a hull
 * collider takes its points from the same cache entry as the renderer's mesh. Cached entries stay
 * for the lifetime of the TemplateDressing and are handed out as shared pointers, so changing a
 * material or mesh changes it for every object that uses it.
 */
#include "game/scene/TemplateDressing.h"

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "game/scene/RecipeMesh.h"

#include <algorithm>

namespace {

// The distinct points of a mesh (generators repeat corners per face), in a stable order.
std::vector<glm::vec3> DistinctPoints(const engine::Mesh& mesh) {
    // Works on a copy, so the mesh keeps its repeated corners. Sorting by x, then y, then z puts
    // equal points side by side, which std::unique needs. A cube with 4 corners on each of 6 faces
    // goes from 24 points to 8. Comparison is exact: points that differ by a rounding error both
    // stay.
    std::vector<glm::vec3> points = mesh.Data().positions;
    auto less = [](const glm::vec3& a, const glm::vec3& b) {
        if (a.x != b.x)
            return a.x < b.x;
        if (a.y != b.y)
            return a.y < b.y;
        return a.z < b.z;
    };
    std::sort(points.begin(), points.end(), less);
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

}  // namespace

// Keeps a reference, not a copy, so the recipes must outlive this object.
TemplateDressing::TemplateDressing(const GameRecipes& r) : recipes(r) {}

TemplateDressing::~TemplateDressing() = default;

std::shared_ptr<engine::Material> TemplateDressing::Material(const std::string& name) {
    if (auto found = materials.find(name); found != materials.end())
        return found->second;
    auto recipe = recipes.materials.find(name);
    // An unknown name is not cached, so it is looked up again next time.
    if (recipe == recipes.materials.end())
        return nullptr;
    const MaterialRecipe& m = recipe->second;
    auto material = std::make_shared<engine::Material>(name, m.color);
    material->emission = m.emission;
    material->lit = m.lit;
    if (m.transparent)
        material->renderMode = engine::RenderMode::Transparent;
    materials.emplace(name, material);
    return material;
}

// The key alone decides: a second recipe passed with a known key gets the first one's mesh.
// `piece.mesh` must be set. The returned reference stays valid while more meshes are added, since
// inserting into a std::map doesn't move its entries.
const TemplateDressing::SharedMesh& TemplateDressing::MeshFor(const PieceRecipe& piece,
                                                              const void* meshKey) {
    auto found = meshes.find(meshKey);
    if (found != meshes.end())
        return found->second;
    SharedMesh shared;
    shared.mesh = RecipeMesh::Build(*piece.mesh, piece.name);
    shared.hull = std::make_shared<const std::vector<glm::vec3>>(DistinctPoints(*shared.mesh));
    return meshes.emplace(meshKey, std::move(shared)).first->second;
}

void TemplateDressing::Dress(engine::SceneObject& object, const PieceRecipe& piece,
                             const void* meshKey) {
    // Stays null for a piece without a mesh; AddCollider accepts that for every kind except a
    // hull.
    const SharedMesh* mesh = nullptr;
    if (piece.mesh) {
        mesh = &MeshFor(piece, meshKey);
        // The loader checks that every named material exists.
        object.AddComponent<engine::MeshRenderer>(mesh->mesh, Material(piece.material));
    }
    if (piece.collider)
        AddCollider(object, *piece.collider, mesh);
}

void TemplateDressing::AddCollider(engine::SceneObject& object, const ColliderRecipe& recipe,
                                   const SharedMesh* mesh) {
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
            // The hull of the piece's own mesh.
            if (!mesh) {
                engine::Log::Warningf("template '{}': a hull collider needs a mesh; none added",
                                      object.name);
                // Leaves before the shared lines at the end, which would otherwise dereference a
                // null collider.
                return;
            }
            auto& hull = object.AddComponent<engine::MeshCollider>();
            hull.SetPoints(mesh->hull);
            collider = &hull;
            break;
        }
    }
    // Common to all kinds, so a new case must set `collider` or return.
    collider->center = recipe.center;
    collider->isTrigger = recipe.isTrigger;
}
