#pragma once
// Position, rotation and scale of a scene object relative to its parent.
// World axes: y up; the view is left-handed (x right, y up, z forward into the screen), so a
// positive yaw turns +z towards +x (clockwise seen from above). Euler angles are in degrees and
// apply z first, then x, then y, about fixed axes.

#include "engine/core/Component.h"
#include "engine/core/ObjectMemory.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string_view>
#include <vector>

namespace engine {

enum class Space { Self, World };

class Transform : public Component {
public:
    // A transform's children, in the object memory with the transforms themselves.
    using ChildList = std::vector<Transform*, object_memory::Allocator<Transform*>>;

    Transform();
    Transform(const Transform& other);
    ~Transform() override;

    // Local pose (relative to the parent).
    const glm::vec3& LocalPosition() const { return localPosition; }
    const glm::quat& LocalRotation() const { return localRotation; }
    const glm::vec3& LocalScale() const { return localScale; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& q);
    void SetLocalScale(const glm::vec3& s);
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // World pose.
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    glm::vec3 LossyScale() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& q);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    glm::vec3 Right() const;
    glm::vec3 Up() const;
    glm::vec3 Forward() const;

    const glm::mat4& LocalToWorld() const;
    glm::mat4 WorldToLocal() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;

    void Translate(const glm::vec3& delta, Space space = Space::Self);
    void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    void Rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
    // Turns about the world axis through `point`, moving and rotating the transform.
    void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = {0, 1, 0});

    // Hierarchy. keepWorldPose = true keeps the world pose; false keeps the local values.
    Transform* Parent() const { return parent; }
    void SetParent(Transform* newParent, bool keepWorldPose = true);
    size_t ChildCount() const { return children.size(); }
    Transform& GetChild(size_t i) const { return *children[i]; }
    const ChildList& Children() const { return children; }
    // Direct child by object name, or null.
    Transform* Find(std::string_view name) const;
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too
    Transform& Root();
    size_t SiblingIndex() const;
    void SetSiblingIndex(size_t index);

    // Increases whenever the world pose of this transform may have changed (its own change or
    // an ancestor's). Systems that mirror transforms (physics) compare it with what they saw.
    uint64_t WorldVersion() const { return worldVersion; }

    // A copy of the local pose and of what a derived transform adds (not the hierarchy).
    virtual std::unique_ptr<Transform> CloneTransform() const {
        return std::make_unique<Transform>(*this);
    }

protected:
    // A derived transform (UI) may react to pose changes.
    virtual void OnPoseChanged() {}

private:
    friend class SceneObject;
    friend class Engine;
    void MarkWorldDirty();
    void DetachFromParent();

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};
    Transform* parent = nullptr;
    ChildList children;
    mutable glm::mat4 localToWorld{1.0f};
    mutable glm::quat worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool worldDirty = true;
    uint64_t worldVersion = 1;
};

// Rotation helpers with the engine's conventions.
namespace rotation {
// Euler angles in degrees, applied z, then x, then y about fixed axes.
glm::quat Euler(const glm::vec3& degrees);
glm::quat Euler(float x, float y, float z);
glm::vec3 ToEuler(const glm::quat& q);  // degrees in [0, 360)
glm::quat AngleAxis(float degrees, const glm::vec3& axis);
// The rotation whose forward (+z) points along `forward` with `up` as up.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});
}  // namespace rotation

}  // namespace engine
