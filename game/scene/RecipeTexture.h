#pragma once
// Turns a texture recipe into a texture with the engine's generators: a square of `size`
// pixels in the recipe's pattern and colours.

#include "engine/render/Texture.h"
#include "game/scene/ContentRecipes.h"

#include <memory>

class RecipeTexture {
public:
    static std::shared_ptr<engine::Texture> Build(const TextureRecipe& recipe);
};
