#pragma once
// The skin table: parallel arrays indexed by the skin index (0 to 19). Skin 0 is always owned;
// 1 to 11 are bought with `price[i]` coins; 12 to 19 are level skins, usable once the hero's
// zero-based level reaches `price[i]`, and skin (L + 1) / 10 + 11 is the caged character of
// cage level L.

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Mesh;
class Material;
class Sprite;
}  // namespace engine

class UnitsConfig {
public:
    // The hero's shape and the caged character's shape. Models stand with +z up and face +x.
    std::vector<std::shared_ptr<engine::Mesh>> mesh;
    std::vector<std::shared_ptr<engine::Material>> material;
    // Pictures of the skins (SkinIcons draws them from the models): the shop button's icon while
    // the skin is usable, the reveal's large icon, and the shop button's icon while it is locked.
    std::vector<std::shared_ptr<engine::Sprite>> icon;
    std::vector<std::shared_ptr<engine::Sprite>> bigIcon;
    std::vector<std::shared_ptr<engine::Sprite>> grey;
    // Coins for skins 0 to 11; the zero-based level required for skins 12 to 19.
    std::vector<int32_t> price;
};
