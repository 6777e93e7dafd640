/*
 * Builds view and projection matrices from a camera's settings and its object's pose, and converts
 * between world and screen points with them. ScreenToWorldPoint walks along the ray from
 * ScreenPointToRay, which inverts the same view-projection that drawing uses. Cameras are in the
 * current RenderScene's list from OnEnable to OnDisable, and Main searches that list.
 */
#include "engine/render/Camera.h"

#include "engine/core/Screen.h"
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // Scale is left out of the pose, so scaling the object does not distort the view.
    glm::mat4 pose = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::inverse(pose);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    float nearPlane = std::max(nearClipPlane, 1e-4f);
    // Far must stay beyond near, or the projection would divide by a zero depth range.
    float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    if (orthographic) {
        float h = orthographicSize, w = h * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, nearPlane, farPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearPlane, farPlane);
}

int Camera::PixelWidth() const {
    return targetTexture ? targetTexture->Width() : Screen::Width();
}
int Camera::PixelHeight() const {
    return targetTexture ? targetTexture->Height() : Screen::Height();
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = ProjectionMatrix(Aspect()) * view;
    // In perspective, a point in the camera's own plane has w = 0; it maps to the screen's centre
    // instead of dividing by zero.
    glm::vec2 ndc = clip.w != 0 ? glm::vec2(clip) / clip.w : glm::vec2(0.0f);
    return {(ndc.x * 0.5f + 0.5f) * PixelWidth(), (ndc.y * 0.5f + 0.5f) * PixelHeight(), view.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    Ray ray = ScreenPointToRay(glm::vec2(screen));
    // The ray's direction has a forward component of 1 / length per unit of travel.
    glm::vec3 forward = GetTransform().Forward();
    float along = glm::dot(ray.direction, forward);
    if (orthographic)
        return ray.origin + ray.direction * screen.z;
    // z is depth, not ray length: with along = 0.8, a z of 4 needs 5 units of travel.
    return ray.origin + ray.direction * (screen.z / along);
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    // With a width of 800, x = 600 gives 1.5 - 1 = 0.5.
    glm::vec2 ndc(screen.x / PixelWidth() * 2.0f - 1.0f, screen.y / PixelHeight() * 2.0f - 1.0f);
    glm::mat4 inv = glm::inverse(ViewProjection());
    glm::vec4 nearPoint = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inv * glm::vec4(ndc, 1.0f, 1.0f);
    glm::vec3 a = glm::vec3(nearPoint) / nearPoint.w, b = glm::vec3(farPoint) / farPoint.w;
    // Parallel rays start at their own pixel, moved back from the near plane to the camera's
    // depth.
    if (orthographic)
        return {a - GetTransform().Forward() * nearClipPlane, glm::normalize(b - a)};
    return {GetTransform().Position(), glm::normalize(b - a)};
}

Camera* Camera::Main() {
    Camera* best = nullptr;
    for (Camera* c : RenderScene::Current().cameras.Items()) {
        if (c->targetTexture)
            continue;
        if (!best || c->depth < best->depth ||
            (c->depth == best->depth && c->Serial() < best->Serial())) {
            best = c;
        }
    }
    return best;
}

void Camera::OnEnable() {
    RenderScene::Current().cameras.Add(this, slot);
}
void Camera::OnDisable() {
    RenderScene::Current().cameras.Remove(slot);
}

}  // namespace engine
