#pragma once
// Turns a mesh recipe (primitives placed in the mesh's own frame) into one engine mesh: each
// shape comes from the engine's generators, is scaled, turned (Euler degrees, z then x then y)
// and moved, and all of them are merged into one vertex and index list.

#include "engine/render/Mesh.h"
#include "game/scene/ContentRecipes.h"

#include <memory>
#include <string>

class RecipeMesh {
public:
    static std::shared_ptr<engine::Mesh> Build(const MeshRecipe& recipe, std::string name);
    // The geometry of one shape, in its own frame (before its placement).
    static std::shared_ptr<engine::Mesh> Shape(const ShapeRecipe& shape);
};
