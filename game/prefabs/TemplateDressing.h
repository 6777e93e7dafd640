#pragma once
// The one place where template objects get what the physics and the renderer need: a mesh
// renderer with a shared mesh and material, and a collider (a hull collider wraps the piece's
// own mesh). The factories build the objects and their game components; they call Dress() on
// each object with its recipe.
//
// Meshes are built once per recipe and shared by every piece and copy that uses them, with the
// point lists of their hull colliders; materials are shared by name.

#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "game/content/ContentRecipes.h"

#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

class TemplateDressing {
public:
    using Materials = std::map<std::string, std::shared_ptr<engine::Material>>;

    // `materials` holds every material the recipes name (the loader checked them).
    explicit TemplateDressing(const Materials& materials);
    ~TemplateDressing();
    TemplateDressing(const TemplateDressing&) = delete;
    TemplateDressing& operator=(const TemplateDressing&) = delete;

    // Gives `object` the look and collider of `piece` (either may be absent). Pieces made from
    // the same recipe object share one mesh.
    void Dress(engine::SceneObject& object, const PieceRecipe& piece);

    // The mesh of a recipe (built on first use, then shared).
    const std::shared_ptr<engine::Mesh>& MeshFor(const MeshRecipe& recipe, const std::string& name);

private:
    struct BuiltMesh {
        std::shared_ptr<engine::Mesh> mesh;
        std::shared_ptr<const std::vector<glm::vec3>> hull;  // the mesh's distinct vertices
    };
    BuiltMesh& Built(const MeshRecipe& recipe, const std::string& name);
    void AddCollider(engine::SceneObject& object, const ColliderRecipe& recipe,
                     const BuiltMesh* mesh);

    const Materials& materials;
    std::map<const MeshRecipe*, BuiltMesh> meshes;
};
