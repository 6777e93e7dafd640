/*
 * Keeps each transform's local position, rotation and scale as the source of truth and derives the
 * world matrix and world rotation from them on demand. Setters change local values and mark the
 * subtree dirty; a later read recomputes what it needs, parents first. World-space setters convert
 * through the parent and end in the local setters. Re-parenting also keeps the engine's root
 * marks, the clone sizes and the active flags in step. The rotation helpers at the top work in
 * degrees and treat +z as forward and +y as up.
 */
#include "engine/core/Transform.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

namespace rotation {

// The axis may have any length except zero, which cannot be normalized.
glm::quat AngleAxis(float degrees, const glm::vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

glm::quat Euler(const glm::vec3& degrees) {
    // Fixed axes z, then x, then y: q = qy * qx * qz.
    return AngleAxis(degrees.y, {0, 1, 0}) * AngleAxis(degrees.x, {1, 0, 0}) *
           AngleAxis(degrees.z, {0, 0, 1});
}

glm::quat Euler(float x, float y, float z) { return Euler(glm::vec3(x, y, z)); }

namespace {
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    // Adding 360 to a tiny negative remainder can round to exactly 360, which must become 0 to
    // stay in [0, 360).
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
}  // namespace

// The angles may differ from those that made the rotation, as x is taken within 90 degrees of
// level: Euler(100, 0, 0) comes back as about (80, 180, 180), the same rotation.
glm::vec3 ToEuler(const glm::quat& q) {
    // Inverse of R = Ry * Rx * Rz. With m = mat3(R) (column-major, m[c][r]):
    // m[2][1] = -sin(x); m[2][0] = cos(x) sin(y); m[2][2] = cos(x) cos(y);
    // m[0][1] = cos(x) sin(z); m[1][1] = cos(x) cos(z).
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // Rounding can push the sine slightly past 1, where asin gives NaN.
    float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Beyond this limit x is within about a quarter of a degree of straight up or down; cos(x) is
    // then nearly zero and the arguments of both atan2 calls are mostly rounding noise.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put the whole turn into y.
        z = 0;
        // With z at 0 the first column is (cos y, 0, -sin y), whatever x is.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    float len = glm::length(forward);
    // No direction to look in: the result is the identity, so LookAt on a transform's own position
    // resets its world rotation.
    if (len < 1e-8f) return glm::quat(1, 0, 0, 0);
    glm::vec3 z = forward / len;
    glm::vec3 x = glm::cross(up, z);
    // An up vector of zero length also ends here. The substitute axis is chosen by forward's y so
    // that it is never close to parallel with forward itself.
    if (glm::length(x) < 1e-6f) {
        // Forward parallel to up: pick any perpendicular right axis.
        x = glm::cross(glm::abs(z.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), z);
    }
    x = glm::normalize(x);
    glm::vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

}  // namespace rotation

Transform::Transform() { /* isTransform set by the owner on attach */ }

// Parent, children and the cached world values are not taken over: a copied parent pointer would
// name a parent whose child list lacks this transform. Whoever makes the copy links it.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition(other.localPosition),
      localRotation(other.localRotation),
      localScale(other.localScale) {}

Transform::~Transform() = default;

namespace {
// A non-finite pose poisons every world matrix below it and every collider that mirrors it;
// values from outside are clamped where they enter, so one reaching a setter is a bug. Used
// by the asserts alone.
[[maybe_unused]] bool IsFinite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
[[maybe_unused]] bool IsFinite(const glm::quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
}  // namespace

void Transform::MarkWorldDirty() {
    // A second change before any read raises only this transform's version; its descendants'
    // versions stay and OnPoseChanged is not called again.
    if (worldDirty) {
        // Invariant: a dirty transform's descendants are dirty too.
        ++worldVersion;
        return;
    }
    // Set before the hook, so a world pose read inside OnPoseChanged is recomputed instead of
    // coming from the old cache.
    worldDirty = true;
    ++worldVersion;
    OnPoseChanged();
    for (Transform* c : children) c->MarkWorldDirty();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    assert(IsFinite(p) && "a transform's position must be finite");
    localPosition = p;
    MarkWorldDirty();
}

void Transform::SetLocalRotation(const glm::quat& q) {
    assert(IsFinite(q) && "a transform's rotation must be finite");
    // Normalizing here stops rounding errors from building up over repeated Rotate calls.
    localRotation = glm::normalize(q);
    MarkWorldDirty();
}

void Transform::SetLocalScale(const glm::vec3& s) {
    assert(IsFinite(s) && "a transform's scale must be finite");
    localScale = s;
    MarkWorldDirty();
}

glm::vec3 Transform::LocalEulerAngles() const { return rotation::ToEuler(localRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocalRotation(rotation::Euler(degrees));
}

const glm::mat4& Transform::LocalToWorld() const {
    if (worldDirty) {
        // translate * rotate * scale, composed directly: the rotation's columns scaled, the
        // position as the last column (two 4x4 products fewer per transform, and a level
        // load computes a thousand).
        glm::mat4 local = glm::mat4_cast(localRotation);
        local[0] *= localScale.x;
        local[1] *= localScale.y;
        local[2] *= localScale.z;
        local[3] = glm::vec4(localPosition, 1.0f);
        if (parent) {
            // This call also refreshes the parent's worldRotation for the next line. Cleaning the
            // ancestors first keeps the invariant that no clean transform sits below a dirty one.
            localToWorld = parent->LocalToWorld() * local;
            // Composed from quaternions and not extracted from the matrix, which may hold scale
            // and shear.
            worldRotation = glm::normalize(parent->worldRotation * localRotation);
        } else {
            localToWorld = local;
            worldRotation = localRotation;
        }
        worldDirty = false;
    }
    return localToWorld;
}

// Nothing is cached here: each call inverts the matrix again, and so does each
// InverseTransformPoint.
glm::mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

glm::vec3 Transform::Position() const { return glm::vec3(LocalToWorld()[3]); }

glm::quat Transform::Rotation() const {
    // Called for its effect: it brings worldRotation up to date.
    LocalToWorld();
    return worldRotation;
}

glm::vec3 Transform::LossyScale() const {
    const glm::mat4& m = LocalToWorld();
    // Undoing the rotation leaves scale on the diagonal; shear beside it is dropped. Under a
    // parent scaled (2, 1, 1), a child turned 90 degrees about z reports (1, 2, 1), since its y
    // axis now lies along the stretched one.
    glm::mat3 r = glm::mat3_cast(glm::inverse(worldRotation)) * glm::mat3(m);
    return {r[0][0], r[1][1], r[2][2]};
}

void Transform::SetPosition(const glm::vec3& p) {
    if (parent) {
        // Needs an invertible parent matrix; with a zero scale on an ancestor there is no local
        // position that maps to p.
        SetLocalPosition(glm::vec3(parent->WorldToLocal() * glm::vec4(p, 1.0f)));
    } else {
        SetLocalPosition(p);
    }
}

void Transform::SetRotation(const glm::quat& q) {
    if (parent) {
        // World rotation is parent times local, so the parent's inverse goes on the left.
        SetLocalRotation(glm::inverse(parent->Rotation()) * q);
    } else {
        SetLocalRotation(q);
    }
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    SetPosition(p);
    SetRotation(q);
}

glm::vec3 Transform::EulerAngles() const { return rotation::ToEuler(Rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(rotation::Euler(degrees)); }

glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0, 1, 0); }
glm::vec3 Transform::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}

// Rotation only: unlike TransformPoint it ignores position and scale, so lengths are kept.
glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return Rotation() * local; }

void Transform::Translate(const glm::vec3& delta, Space space) {
    if (space == Space::Self) {
        // The delta follows the transform's own axes but is measured in world units. Turned 90
        // degrees about y, a delta of (0, 0, 1) moves it by 1 along world x.
        SetPosition(Position() + TransformDirection(delta));
    } else {
        SetPosition(Position() + delta);
    }
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
    glm::quat r = rotation::Euler(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the transform's own axes; on the left, as below,
        // about the world's.
        SetLocalRotation(localRotation * r);
    } else {
        SetRotation(r * Rotation());
    }
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
    glm::quat r = rotation::AngleAxis(degrees, axis);
    if (space == Space::Self) {
        SetLocalRotation(localRotation * r);
    } else {
        SetRotation(r * Rotation());
    }
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    glm::quat r = rotation::AngleAxis(degrees, axis);
    glm::vec3 p = Position();
    glm::quat q = Rotation();
    // The offset from the point is turned, then the orientation by the same amount. Around the
    // origin, 90 degrees about y takes (1, 0, 0) to (0, 0, -1).
    SetPosition(point + r * (p - point));
    SetRotation(r * q);
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
    SetRotation(rotation::LookRotation(worldTarget - Position(), worldUp));
}

// Only unlinks: dirtying the pose, root marks and active flags are left to the caller. Erasing
// keeps the order of the remaining siblings, and the clone size has to be dropped while the parent
// is still known.
void Transform::DetachFromParent() {
    if (!parent) return;
    auto& siblings = parent->children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent->Owner().ForgetCloneFootprint();
    parent = nullptr;
}

void Transform::SetParent(Transform* newParent, bool keepWorldPose) {
    if (newParent == parent) return;
    // A cycle would make LocalToWorld and Root run forever. IsChildOf counts the transform itself,
    // so being its own parent is refused too.
    assert(!newParent || !newParent->IsChildOf(*this));
    glm::vec3 worldPos{};
    glm::quat worldRot{};
    glm::vec3 worldScale{};
    // Read before unlinking, because these values depend on the old parent.
    if (keepWorldPose) {
        worldPos = Position();
        worldRot = Rotation();
        worldScale = LossyScale();
    }
    const bool wasRoot = !parent;
    DetachFromParent();
    parent = newParent;
    if (parent) {
        parent->children.push_back(this);
        parent->Owner().ForgetCloneFootprint();
    }
    Engine& engine = Engine::Current();
    ++engine.reparentings;
    if (wasRoot != !parent) engine.MarkRoot(Owner(), !parent);
    // Otherwise the local values stay and the object moves along with its new parent's frame. The
    // fields are written directly so that the subtree is marked once, below.
    if (keepWorldPose) {
        glm::vec3 parentScale = parent ? parent->LossyScale() : glm::vec3(1.0f);
        localPosition = parent ? glm::vec3(parent->WorldToLocal() * glm::vec4(worldPos, 1.0f))
                               : worldPos;
        localRotation = parent ? glm::normalize(glm::inverse(parent->Rotation()) * worldRot)
                               : worldRot;
        // World scale 6 under a parent of scale 2 becomes local 3. The parent's scale must not be
        // zero on any axis.
        localScale = worldScale / parentScale;
    }
    // Force the subtree to recompute even when it was already marked dirty.
    worldDirty = false;
    MarkWorldDirty();
    // Comes last because it may run component callbacks, which then see the final parent and pose.
    Owner().RecomputeActiveInHierarchy();
}

// Looks at direct children only, and the first of several namesakes wins.
Transform* Transform::Find(std::string_view name) const {
    for (Transform* c : children) {
        if (c->Owner().name == name) return c;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent) {
        if (t == &ancestor) return true;
    }
    return false;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent) t = t->parent;
    return *t;
}

// A root gives 0, the same as a first child.
size_t Transform::SiblingIndex() const {
    if (!parent) return 0;
    auto& s = parent->children;
    return static_cast<size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(size_t index) {
    if (!parent) return;
    auto& s = parent->children;
    s.erase(std::find(s.begin(), s.end(), this));
    // The index counts positions after the removal: in a, b, c, moving a to 1 gives b, a, c, and
    // an index past the end puts it last.
    s.insert(s.begin() + static_cast<std::ptrdiff_t>(std::min(index, s.size())), this);
    ++Engine::Current().reparentings;
}

}  // namespace engine
