#pragma once
// A picture for images: a texture and the part of it to show (in texture coordinates).

#include "engine/render/Texture.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace engine {

class Sprite {
public:
    Sprite(std::shared_ptr<Texture> texture, std::string name = {},
           glm::vec4 uvRect = {0.0f, 0.0f, 1.0f, 1.0f})
        : texture(std::move(texture)), name(std::move(name)), uvRect(uvRect) {}
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, std::string name = {}) {
        return std::make_shared<Sprite>(std::move(texture), std::move(name));
    }

    std::shared_ptr<Texture> texture;
    std::string name;
    glm::vec4 uvRect;  // x, y of the bottom-left corner, width, height

    // Width over height of the shown part in texels (1 without a texture).
    float Aspect() const {
        if (!texture)
            return 1.0f;
        float w = uvRect.z * texture->Width(), h = uvRect.w * texture->Height();
        return h > 0 ? w / h : 1.0f;
    }
};

}  // namespace engine
