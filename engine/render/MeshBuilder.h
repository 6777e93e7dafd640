#pragma once
// Assembles MeshData for the generators (internal).

#include "engine/render/Mesh.h"

#include <glm/glm.hpp>

namespace engine {

class MeshBuilder {
public:
    uint32_t Vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
        data.positions.push_back(p);
        data.normals.push_back(n);
        data.uvs.push_back(uv);
        return static_cast<uint32_t>(data.positions.size() - 1);
    }
    // A triangle wound so that it faces along the normal of its first vertex.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const auto& p = data.positions;
        glm::vec3 facing = glm::cross(p[b] - p[a], p[c] - p[a]);
        glm::vec3 want = data.normals[a] + data.normals[b] + data.normals[c];
        if (glm::dot(facing, want) < 0)
            std::swap(b, c);
        data.indices.insert(data.indices.end(), {a, b, c});
    }
    // Two triangles a-b-c and a-c-d of a quad given around its rim.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // A flat four-cornered face with its own vertices; corners given around the rim.
    void FlatQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                  const glm::vec3& normal, glm::vec2 uvA = {0, 0}, glm::vec2 uvB = {1, 0},
                  glm::vec2 uvC = {1, 1}, glm::vec2 uvD = {0, 1}) {
        uint32_t ia = Vertex(a, normal, uvA), ib = Vertex(b, normal, uvB);
        uint32_t ic = Vertex(c, normal, uvC), id = Vertex(d, normal, uvD);
        Quad(ia, ib, ic, id);
    }

    MeshData data;
};

}  // namespace engine
