#pragma once
// An axis-aligned box. An empty box (no point added yet) has min > max.

#include <glm/glm.hpp>

#include <limits>

namespace engine {

struct Bounds {
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{std::numeric_limits<float>::lowest()};

    bool Empty() const { return min.x > max.x; }
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return Empty() ? glm::vec3(0.0f) : max - min; }
    void Encapsulate(const glm::vec3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    bool Contains(const glm::vec3& p, float tolerance = 0.0f) const {
        return glm::all(glm::greaterThanEqual(p, min - tolerance)) &&
               glm::all(glm::lessThanEqual(p, max + tolerance));
    }
    // The box around this box carried by an affine matrix.
    Bounds Transformed(const glm::mat4& m) const {
        if (Empty())
            return *this;
        glm::vec3 c = glm::vec3(m * glm::vec4(Center(), 1.0f));
        glm::vec3 e = (max - min) * 0.5f;
        glm::mat3 a = glm::mat3(m);
        glm::vec3 r = glm::abs(a[0]) * e.x + glm::abs(a[1]) * e.y + glm::abs(a[2]) * e.z;
        Bounds out;
        out.min = c - r;
        out.max = c + r;
        return out;
    }
};

}  // namespace engine
