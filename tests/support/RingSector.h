#pragma once
// The points of a platform piece: an annular sector of the tower ring centred on the piece's
// local -x axis, its top face at the piece's origin height (y = 0) and its bottom `thickness`
// below. The input of a MeshCollider's convex hull in tests and benchmarks.

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include <cmath>
#include <vector>

namespace testing_support {

struct RingSectorShape {
    float innerRadius = 0.6f;
    float outerRadius = 2.4f;
    float sweepDegrees = 15.0f;
    float thickness = 0.4f;
    int arcSegments = 4;  // even: a vertex lies on the -x axis
};

inline std::vector<glm::vec3> RingSectorPoints(const RingSectorShape& s = {}) {
    std::vector<glm::vec3> points;
    const float half = glm::radians(s.sweepDegrees) * 0.5f;
    for (int i = 0; i <= s.arcSegments; ++i) {
        const float a = glm::pi<float>() - half +
                        2.0f * half * static_cast<float>(i) / static_cast<float>(s.arcSegments);
        for (float r : {s.innerRadius, s.outerRadius}) {
            for (float y : {0.0f, -s.thickness}) {
                points.emplace_back(r * std::cos(a), y, r * std::sin(a));
            }
        }
    }
    return points;
}

}  // namespace testing_support
