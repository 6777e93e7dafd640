#pragma once
// Readers of the building blocks shared by the content files: shapes, meshes, colliders,
// materials, textures and models. Each throws ContentError naming the entry.

#include "game/content/ContentNode.h"
#include "game/content/ContentRecipes.h"

#include <initializer_list>
#include <string_view>
#include <vector>

class RecipeReader {
public:
    static ShapeRecipe Shape(const ContentNode& node);
    // A single shape object, or {"shapes": [...]}.
    static MeshRecipe Mesh(const ContentNode& node);
    static ColliderRecipe Collider(const ContentNode& node);
    static MaterialRecipe Material(const ContentNode& node);
    static TextureRecipe Texture(const ContentNode& node);
    static ParticleRecipe Particles(const ContentNode& node);
    static PieceRecipe Piece(const ContentNode& node,
                             std::initializer_list<std::string_view> extra);
    // A template: the root piece's fields plus "children"; `extra` names the fields the caller
    // reads itself.
    static ModelRecipe Model(const ContentNode& node,
                             std::initializer_list<std::string_view> extra = {});

private:
    static PieceRecipe ReadPiece(const ContentNode& node,
                                 const std::vector<std::string_view>& extra);
};
