/*
 * Cuts a decal mesh out of the parent's surface. SetUp finds the parent's mesh and the matrix into
 * the decal's frame; Project then takes each triangle through that matrix, drops steep ones, clips
 * the rest to the decal's box and emits what remains as a triangle fan. The result is computed
 * once per SetUp call, from the parent's mesh and transforms at that moment.
 */
#include "engine/render/MeshDecal.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

#include <array>
#include <cmath>
#include <memory>

namespace engine {
namespace {

constexpr float kMinUpFacing = 0.7f;  // cos of about 45 degrees

using Polygon = std::vector<glm::vec3>;

// Keeps the part of `in` where `axis` component * sign <= limit (one Sutherland-Hodgman pass).
Polygon ClipAgainst(const Polygon& in, int axis, float sign, float limit) {
    Polygon out;
    if (in.empty())
        return out;
    for (size_t i = 0; i < in.size(); ++i) {
        const glm::vec3& a = in[i];
        const glm::vec3& b = in[(i + 1) % in.size()];
        // Signed distances past the limit: zero or less is inside. With sign -1 the kept side is
        // component >= -limit.
        const float da = a[axis] * sign - limit, db = b[axis] * sign - limit;
        if (da <= 0.0f)
            out.push_back(a);
        // Strict comparisons keep a corner lying exactly on the limit from being added twice. For
        // limit 0.5 and an edge from 0.3 to 0.7, da is -0.2 and db 0.2, so the cut is halfway, at
        // 0.5.
        if ((da < 0.0f && db > 0.0f) || (da > 0.0f && db < 0.0f))
            out.push_back(a + (b - a) * (da / (da - db)));
    }
    return out;
}

}  // namespace

MeshData MeshDecal::Project(const MeshData& surface, const glm::mat4& surfaceToDecal, float size,
                            float reach, float lift) {
    MeshData out;
    const float half = size / 2.0f;
    // Written as a negation so that a NaN size is turned away along with zero and negative ones.
    if (!(half > 0.0f))
        return out;
    // A mirroring transform turns the winding over; keep the decal facing up either way.
    const bool mirrored = glm::determinant(glm::mat3(surfaceToDecal)) < 0.0f;
    for (size_t t = 0; t + 2 < surface.indices.size(); t += 3) {
        std::array<glm::vec3, 3> v;
        bool inRange = true;
        for (int k = 0; k < 3; ++k) {
            const uint32_t index = surface.indices[t + k];
            if (index >= surface.positions.size()) {
                inRange = false;
                break;
            }
            v[k] = glm::vec3(surfaceToDecal * glm::vec4(surface.positions[index], 1.0f));
        }
        if (!inRange)
            continue;
        if (mirrored)
            std::swap(v[1], v[2]);
        const glm::vec3 cross = glm::cross(v[1] - v[0], v[2] - v[0]);
        const float area2 = glm::length(cross);
        // The length test comes first so that a degenerate triangle is never divided by its zero
        // area. cross.y / area2 is the cosine of the angle between the face and the decal's up.
        if (!(area2 > 1e-12f) || cross.y / area2 < kMinUpFacing)
            continue;
        Polygon poly(v.begin(), v.end());
        // Each pass works on the previous one's output. Clipping a convex polygon leaves it
        // convex, which the fan below relies on.
        poly = ClipAgainst(poly, 0, 1.0f, half);
        poly = ClipAgainst(poly, 0, -1.0f, half);
        poly = ClipAgainst(poly, 2, 1.0f, half);
        poly = ClipAgainst(poly, 2, -1.0f, half);
        poly = ClipAgainst(poly, 1, 1.0f, reach);
        poly = ClipAgainst(poly, 1, -1.0f, reach);
        if (poly.size() < 3)
            continue;
        const glm::vec3 normal = cross / area2;
        const uint32_t first = static_cast<uint32_t>(out.positions.size());
        for (const glm::vec3& p : poly) {
            out.positions.push_back(p + normal * lift);
            out.normals.push_back(normal);
            // Uses the point before lifting: with size 2, x = -1 gives 0, x = 0 gives 0.5 and x =
            // 1 gives 1.
            out.uvs.push_back({p.x / size + 0.5f, p.z / size + 0.5f});
        }
        for (uint32_t k = 1; k + 1 < poly.size(); ++k) {
            out.indices.insert(out.indices.end(), {first, first + k, first + k + 1});
        }
    }
    return out;
}

void MeshDecal::SetUp() {
    MeshRenderer* own = Owner().GetComponent<MeshRenderer>();
    Transform* parent = GetTransform().Parent();
    if (!own || !parent)
        return;
    const MeshRenderer* under = parent->Owner().GetComponent<MeshRenderer>();
    if (!under || !under->mesh) {
        own->mesh.reset();  // nothing to lie on: nothing to draw
        return;
    }
    // Read right to left: parent's frame to world, then world to the decal's frame.
    const glm::mat4 surfaceToDecal = GetTransform().WorldToLocal() * parent->LocalToWorld();
    // Assigns a new Mesh rather than changing the old one, which other renderers may share.
    own->mesh = std::make_shared<Mesh>(
        Project(under->mesh->Data(), surfaceToDecal, size, reach, lift), "decal");
}

}  // namespace engine
