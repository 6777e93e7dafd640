/*
 * Generates each shape of a recipe, transforms its vertices into the mesh's frame and appends them
 * to one list. Shape picks the generator and Build does the placing and merging, so Shape's result
 * is never placed itself.
 */
#include "game/scene/RecipeMesh.h"

#include "engine/core/Transform.h"
#include "engine/render/MeshFactory.h"

#include <glm/gtc/matrix_transform.hpp>

#include <utility>

namespace {

// A generator's own default where the recipe leaves the count at 0.
int Or(int segments, int fallback) {
    return segments > 0 ? segments : fallback;
}

}  // namespace

std::shared_ptr<engine::Mesh> RecipeMesh::Shape(const ShapeRecipe& s) {
    using engine::MeshFactory;
    using K = ShapeRecipe::Kind;
    switch (s.kind) {
        case K::Sphere:
            // The second count is half the first: 32 and 16 by default, 20 and 10 for a recipe
            // with 20 segments.
            return MeshFactory::Sphere(s.radius, Or(s.segments, 32), Or(s.segments, 32) / 2);
        case K::Icosphere:
            return MeshFactory::Icosphere(s.radius, s.subdivisions);
        case K::Box:
            return MeshFactory::Box(s.size);
        case K::Cylinder:
            return MeshFactory::Cylinder(s.radius, s.height, Or(s.segments, 32));
        case K::Cone:
            return MeshFactory::Cone(s.radius, s.height, Or(s.segments, 32));
        case K::Capsule:
            return MeshFactory::Capsule(s.radius, s.height, Or(s.segments, 24));
        case K::Torus:
            return MeshFactory::Torus(s.majorRadius, s.minorRadius, Or(s.segments, 32), 12);
        case K::RingSector:
            // The segment count goes through unchanged here, so a 0 reaches the generator.
            return MeshFactory::RingSector(s.innerRadius, s.outerRadius, s.startDegrees,
                                           s.sweepDegrees, s.thickness, s.segments);
    }
    // Reached only by a kind outside the enumeration; the empty mesh adds nothing in Build.
    return std::make_shared<engine::Mesh>();
}

std::shared_ptr<engine::Mesh> RecipeMesh::Build(const MeshRecipe& recipe, std::string name) {
    engine::MeshData merged;
    for (const ShapeRecipe& s : recipe.shapes) {
        const std::shared_ptr<engine::Mesh> part = Shape(s);
        const engine::MeshData& d = part->Data();
        // The product applies from right to left: scale, then rotation, then translation.
        const glm::mat4 place = glm::translate(glm::mat4(1.0f), s.position) *
                                glm::mat4_cast(engine::rotation::Euler(s.rotation)) *
                                glm::scale(glm::mat4(1.0f), s.scale);
        // The inverse transpose keeps normals perpendicular under uneven scaling; it needs every
        // scale to be nonzero.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(place)));
        // Taken before this shape's vertices are added. If 24 are already there, its index 0
        // becomes 24.
        const auto base = static_cast<uint32_t>(merged.positions.size());
        for (size_t i = 0; i < d.positions.size(); ++i) {
            merged.positions.push_back(glm::vec3(place * glm::vec4(d.positions[i], 1.0f)));
            merged.normals.push_back(glm::normalize(normalMatrix * d.normals[i]));
            // Missing coordinates are filled with zero so that the lists stay equally long.
            merged.uvs.push_back(i < d.uvs.size() ? d.uvs[i] : glm::vec2(0.0f));
        }
        // Scales are positive (the reader checks them), so windings stay as generated.
        for (uint32_t index : d.indices)
            merged.indices.push_back(base + index);
    }
    return std::make_shared<engine::Mesh>(std::move(merged), std::move(name));
}
