#pragma once
// Turns recipes into render assets: merged meshes from primitive shapes, materials and
// procedural textures. Meshes and materials made here are shared by whoever asks for the same
// recipe (by address) or name.

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "game/content/ContentRecipes.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class RecipeBuilder {
public:
    // One mesh of every shape of `recipe`, each placed by its position, rotation and scale.
    static std::shared_ptr<engine::Mesh> BuildMesh(const MeshRecipe& recipe,
                                                   const std::string& name);
    static std::shared_ptr<engine::Material> BuildMaterial(const MaterialRecipe& recipe,
                                                           const std::string& name);
    static std::shared_ptr<engine::Texture> BuildTexture(const TextureRecipe& recipe,
                                                         const std::string& name);
};
