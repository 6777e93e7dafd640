#pragma once
// Where the hero's own look lives in its hierarchy: the mesh renderer that wears the skin is the
// first one found depth-first under the hero, outside the shield, the trail and the death
// effect (which carry renderers of their own).

namespace engine {
class MeshRenderer;
}  // namespace engine

class Player;

class HeroLook {
public:
    // The renderer wearing the skin, or null when the hero object has none.
    static engine::MeshRenderer* Body(const Player& player);
};
