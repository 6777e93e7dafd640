#pragma once
// A perspective (or orthographic) camera looking along its object's forward axis (+z), with the
// left-handed view: x right, y up, z into the screen. Screen points are in pixels with the
// origin at the bottom-left corner (the UI's world space); z is the distance in front of the
// camera in world units.

#include "engine/core/Component.h"
#include "engine/render/RenderScene.h"
#include "engine/render/RenderTexture.h"

#include <glm/glm.hpp>

#include <memory>

namespace engine {

enum class CameraClear { SolidColor, DepthOnly, Nothing };

struct Ray {
    glm::vec3 origin;
    glm::vec3 direction;  // unit length
    glm::vec3 At(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height, world units
    CameraClear clearFlags = CameraClear::SolidColor;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    float depth = 0.0f;                            // cameras draw in increasing depth
    uint32_t cullingMask = ~0u;                    // bit n set: objects of layer n are drawn
    std::shared_ptr<RenderTexture> targetTexture;  // null: the screen

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;
    glm::mat4 ViewProjection() const { return ProjectionMatrix(Aspect()) * ViewMatrix(); }
    // Size of what it draws into: the target texture, else the screen.
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const { return static_cast<float>(PixelWidth()) / PixelHeight(); }

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // `screen.z` is the distance in front of the camera.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    Ray ScreenPointToRay(const glm::vec2& screen) const;
    bool DrawsLayer(int layer) const {
        return layer < 0 || layer >= 32 || (cullingMask >> layer) & 1u;
    }

    // The enabled screen camera with the lowest depth (the first made among equals), or null.
    static Camera* Main();

    void OnEnable() override;
    void OnDisable() override;

private:
    RenderSlot slot;
};

}  // namespace engine
