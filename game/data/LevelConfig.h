#pragma once
// The per-level textures: level L uses themes[L mod n] and splatColors[L mod m]. Both arrays
// are non-empty.

#include <memory>
#include <vector>

namespace engine {
class Texture;
}  // namespace engine

class LevelConfig {
public:
    std::vector<std::shared_ptr<engine::Texture>> themes;
    std::vector<std::shared_ptr<engine::Texture>> splatColors;
};
