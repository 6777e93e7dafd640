/*
 * Converts plain recipe data into engine meshes, materials and textures, with no state kept
 * between calls. BuildMesh asks Primitive for each shape, transforms its vertices and appends them
 * to one buffer, so a piece of many shapes becomes a single mesh. BuildMaterial and BuildTexture
 * are direct translations of their recipes. Each call makes a new asset, so any sharing or caching
 * is up to the caller.
 */
#include "game/prefabs/RecipeBuilder.h"

#include "engine/core/Transform.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/TextureFactory.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {

// A segment count of 0 means "use the default" for the round shapes, except that RingSector
// receives the 0 unchanged and Icosphere uses subdivisions instead. A kind without a case yields
// null, which BuildMesh skips.
std::shared_ptr<engine::Mesh> Primitive(const ShapeRecipe& s) {
    using K = ShapeRecipe::Kind;
    using engine::MeshFactory;
    switch (s.kind) {
        case K::Sphere:
            // Rings follow at half the segments but at least 3: 20 segments give 10 rings, while 4
            // give 3 rather than 2.
            return s.segments
                       ? MeshFactory::Sphere(s.radius, s.segments, std::max(3, s.segments / 2))
                       : MeshFactory::Sphere(s.radius, 16, 8);
        case K::Icosphere:
            return MeshFactory::Icosphere(s.radius, s.subdivisions);
        case K::Box:
            return MeshFactory::Box(s.size);
        case K::Cylinder:
            return MeshFactory::Cylinder(s.radius, s.height, s.segments ? s.segments : 20);
        case K::Cone:
            return MeshFactory::Cone(s.radius, s.height, s.segments ? s.segments : 16);
        case K::Capsule:
            return MeshFactory::Capsule(s.radius, s.height, s.segments ? s.segments : 16);
        case K::Torus:
            return MeshFactory::Torus(s.majorRadius, s.minorRadius, s.segments ? s.segments : 32,
                                      10);
        case K::RingSector:
            return MeshFactory::RingSector(s.innerRadius, s.outerRadius, s.startDegrees,
                                           s.sweepDegrees, s.thickness, s.segments);
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<engine::Mesh> RecipeBuilder::BuildMesh(const MeshRecipe& recipe,
                                                       const std::string& name) {
    engine::MeshData merged;
    for (const ShapeRecipe& shape : recipe.shapes) {
        std::shared_ptr<engine::Mesh> part = Primitive(shape);
        if (!part)
            continue;
        const engine::MeshData& d = part->Data();
        glm::quat rotation = engine::rotation::Euler(shape.rotation);
        // Read right to left: scale, then rotate, then move. A point at x = 1 with scale 2 and
        // position x = 5 lands at 7; moving before scaling would give 12 and shift the shape off
        // its authored place.
        glm::mat4 m = glm::translate(glm::mat4(1.0f), shape.position) * glm::mat4_cast(rotation) *
                      glm::scale(glm::mat4(1.0f), shape.scale);
        // Normals need the inverse transpose to stay perpendicular to the surface under uneven
        // scale. The inverse requires every scale component to be non-zero.
        glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
        // Taken before this shape's vertices are appended. If 24 vertices are already merged, the
        // shape's index 0 becomes 24; without the offset its triangles would use the first shape's
        // vertices.
        const uint32_t base = static_cast<uint32_t>(merged.positions.size());
        for (size_t i = 0; i < d.positions.size(); ++i) {
            merged.positions.push_back(glm::vec3(m * glm::vec4(d.positions[i], 1.0f)));
            merged.normals.push_back(glm::normalize(normalMatrix * d.normals[i]));
            // Missing texture coordinates are filled with zero so that the array stays as long as
            // the positions. Normals have no such fallback: each position needs one.
            merged.uvs.push_back(i < d.uvs.size() ? d.uvs[i] : glm::vec2(0.0f));
        }
        // A mirroring scale (negative determinant) would turn the faces inside out.
        const bool flip = glm::determinant(glm::mat3(m)) < 0.0f;
        // Works in whole triangles, so leftover indices are dropped: of 7 indices, the first 6 are
        // used. Swapping two corners below reverses the winding of a mirrored triangle.
        for (size_t i = 0; i + 2 < d.indices.size(); i += 3) {
            uint32_t a = base + d.indices[i], b = base + d.indices[i + 1],
                     c = base + d.indices[i + 2];
            if (flip)
                std::swap(b, c);
            merged.indices.insert(merged.indices.end(), {a, b, c});
        }
    }
    // With no usable shapes the result is an empty mesh, not null.
    return std::make_shared<engine::Mesh>(std::move(merged), name);
}

std::shared_ptr<engine::Material> RecipeBuilder::BuildMaterial(const MaterialRecipe& recipe,
                                                               const std::string& name) {
    auto material = std::make_shared<engine::Material>(name, recipe.color);
    material->emission = recipe.emission;
    material->lit = recipe.lit;
    material->rim = recipe.rim;
    // Otherwise the render mode stays at the material's own default.
    if (recipe.transparent)
        material->renderMode = engine::RenderMode::Transparent;
    return material;
}

std::shared_ptr<engine::Texture> RecipeBuilder::BuildTexture(const TextureRecipe& t,
                                                             const std::string& name) {
    using K = TextureRecipe::Kind;
    using engine::TextureFactory;
    // Every kind needs a case that sets this pointer, since the name is written through it after
    // the switch. All textures are square, with t.size as both width and height.
    std::shared_ptr<engine::Texture> texture;
    switch (t.kind) {
        case K::Solid:
            texture = TextureFactory::Solid(t.size, t.size, t.a);
            break;
        case K::LinearGradient:
            texture = TextureFactory::LinearGradient(t.size, t.size, t.a, t.b, t.angle);
            break;
        case K::RadialGradient:
            texture = TextureFactory::RadialGradient(t.size, t.size, t.a, t.b);
            break;
        case K::Stripes:
            texture =
                TextureFactory::Stripes(t.size, t.size, t.a, t.b, t.count, t.angle, t.softness);
            break;
        case K::Noise:
            texture = TextureFactory::Noise(t.size, t.size, t.a, t.b, t.cells, t.octaves, t.seed);
            break;
        case K::Blobs:
            texture = TextureFactory::Blobs(t.size, t.size, t.a, t.colors, t.count, t.minRadius,
                                            t.maxRadius, t.seed);
            break;
        case K::Checker:
            texture = TextureFactory::Checker(t.size, t.size, t.a, t.b, t.cells);
            break;
    }
    texture->name = name;
    return texture;
}
