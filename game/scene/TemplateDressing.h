#pragma once
// The one place where template objects get what the physics and the renderer need: a mesh
// renderer with a shared mesh and material, and a collider. The factories build the objects
// and their game components; they call Dress() on each object with its recipe.
//
// Meshes are built once per recipe and shared by every piece and copy that uses them, as are
// materials (by name) and the point lists of hull colliders.

#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "game/scene/ContentRecipes.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class TemplateDressing {
public:
    explicit TemplateDressing(const GameRecipes& recipes);
    ~TemplateDressing();
    TemplateDressing(const TemplateDressing&) = delete;
    TemplateDressing& operator=(const TemplateDressing&) = delete;

    // Gives `object` the look and collider of `piece` (either may be absent). `meshKey`
    // identifies the mesh for sharing (the same key, the same mesh).
    void Dress(engine::SceneObject& object, const PieceRecipe& piece, const void* meshKey);

    // The shared material of that name in the content (built on first use), or null when the
    // content defines none.
    std::shared_ptr<engine::Material> Material(const std::string& name);

private:
    struct SharedMesh {
        std::shared_ptr<engine::Mesh> mesh;
        // The mesh's distinct vertices: the points of its hull collider.
        std::shared_ptr<const std::vector<glm::vec3>> hull;
    };
    const SharedMesh& MeshFor(const PieceRecipe& piece, const void* meshKey);
    void AddCollider(engine::SceneObject& object, const ColliderRecipe& recipe,
                     const SharedMesh* mesh);

    const GameRecipes& recipes;
    std::map<const void*, SharedMesh> meshes;
    std::map<std::string, std::shared_ptr<engine::Material>, std::less<>> materials;
};
