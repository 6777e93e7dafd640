#pragma once
// Internal: where a collider or a static group sits in the Bullet world, computed from its
// transform; shared by the physics world's step, groups and queries.

#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/WorldEntries.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine::physics_detail {

// Significant bits kept of a lossy scale: the rounding noise of a turning parent neither
// rebuilds shapes every step nor splits pieces that share one hull.
constexpr int kScaleBits = 17;

// The reference rounding: `s` to kScaleBits significant bits, halves away from zero.
inline float RoundScaleReference(float s) {
    if (s == 0 || !std::isfinite(s))
        return s;
    int exponent = 0;
    const float mantissa = std::frexp(s, &exponent);
    return std::ldexp(std::round(std::ldexp(mantissa, kScaleBits)), exponent - kScaleBits);
}

// The same on the bits of a normal float (every collider's frame at every load rounds three
// scales): adding half of the last kept bit and clearing the dropped ones rounds the
// magnitude half up, and a carry out of the mantissa steps the exponent, as the reference.
inline float RoundScale(float s) {
    uint32_t bits = 0;
    std::memcpy(&bits, &s, sizeof bits);
    const uint32_t exponent = bits & 0x7f800000u;
    if (exponent == 0 || exponent == 0x7f800000u)
        return RoundScaleReference(s);  // zero, subnormal, infinite or NaN
    constexpr uint32_t kDropped = 24 - kScaleBits;  // of 24 significant bits
    bits = (bits + (1u << (kDropped - 1))) & ~((1u << kDropped) - 1u);
    std::memcpy(&s, &bits, sizeof s);
    return s;
}

inline bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A frame at a local point of a transform: world position, world rotation, lossy scale.
struct Frame {
    glm::vec3 origin{0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1};
};

inline Frame FrameOf(const Transform& t, const glm::vec3& localPoint) {
    const glm::mat4& m = t.LocalToWorld();
    Frame f;
    f.rotation = t.Rotation();
    f.origin = glm::vec3(m * glm::vec4(localPoint, 1.0f));
    const glm::mat3 r = glm::mat3_cast(f.rotation);
    for (int i = 0; i < 3; ++i)
        f.scale[i] = RoundScale(glm::dot(r[i], glm::vec3(m[i])));
    return f;
}

// A collider's pose in its group's frame.
inline btTransform InGroup(const ColliderProxy& p, const StaticGroup& g) {
    if (p.inGroupPose)
        return ToBt(p.inGroupPosition, p.inGroupRotation);
    const glm::quat toGroup = glm::inverse(g.rotation);
    return ToBt(toGroup * (p.origin - g.origin), toGroup * p.rotation);
}

}  // namespace engine::physics_detail
