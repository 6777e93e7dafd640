#pragma once
// How a surface looks. Materials are shared (std::shared_ptr): every renderer that holds one
// draws with its current values, so setting a shared material's main texture changes every
// renderer using it; Clone() gives a renderer its own copy.

#include "engine/render/Texture.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace engine {

enum class RenderMode {
    Opaque,       // depth-tested and written, drawn first
    Transparent,  // alpha-blended, drawn after opaque objects from back to front
    Additive,     // added to what is behind (glows, sparks), drawn with the transparent ones
};

class Material {
public:
    Material() = default;
    explicit Material(std::string name, const glm::vec4& color = glm::vec4(1.0f))
        : name(std::move(name)), color(color) {}

    std::string name;
    glm::vec4 color{1.0f};                 // multiplies the texture; alpha is the opacity
    std::shared_ptr<Texture> mainTexture;  // null: plain colour
    glm::vec2 mainTextureScale{1.0f};
    glm::vec2 mainTextureOffset{0.0f};
    glm::vec3 emission{0.0f};  // added after lighting
    RenderMode renderMode = RenderMode::Opaque;
    bool lit = true;  // false: colour and texture only, no light
    // 0 to 1: how strongly the surface's silhouette is inked where it turns away from the
    // camera, in the opposite of its own brightness (a dark rim on a light surface, a light rim
    // on a dark one), so that the object reads against a light or a dark background alike.
    float rim = 0.0f;
    bool twoSided = false;
    // Pulls the surface towards the camera in depth so a decal lying on another surface wins
    // the depth test; 1 is a small offset (polygon offset units).
    float depthOffset = 0.0f;
    // Order among materials of the same pass (lower first); decals above what they lie on.
    int renderQueue = 0;

    bool IsTransparent() const { return renderMode != RenderMode::Opaque; }
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }
};

}  // namespace engine
