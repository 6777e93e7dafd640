/*
 * Checks and stores a mesh's CPU arrays and keeps the version counter and the bounds in step with
 * them. The data constructor goes through SetData, so both ways in get the same checks. The GPU
 * holder is created separately, on first request.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"
#include "engine/render/GpuMesh.h"

namespace engine {

Mesh::Mesh() = default;

// The name is set before SetData runs because a rejected mesh is logged by name.
Mesh::Mesh(MeshData d, std::string meshName) : name(std::move(meshName)) {
    SetData(std::move(d));
}

Mesh::~Mesh() = default;

GpuMesh& Mesh::EnsureGpu() const {
    if (!gpu)
        gpu = std::make_unique<GpuMesh>();
    return *gpu;
}

// Needs every index to be below the position count; SetData checks that before it calls this.
std::vector<glm::vec3> Mesh::ComputeNormals(const MeshData& d) {
    std::vector<glm::vec3> normals(d.positions.size(), glm::vec3(0.0f));
    for (size_t i = 0; i + 2 < d.indices.size(); i += 3) {
        uint32_t a = d.indices[i], b = d.indices[i + 1], c = d.indices[i + 2];
        // The cross product's length is twice the area: larger faces weigh more.
        glm::vec3 n = glm::cross(d.positions[b] - d.positions[a], d.positions[c] - d.positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    // A vertex without faces, or whose faces cancel out, sums to zero; it gets straight up instead
    // of a division by zero.
    for (glm::vec3& n : normals) {
        float len = glm::length(n);
        n = len > 0 ? n / len : glm::vec3(0, 1, 0);
    }
    return normals;
}

bool Mesh::SetData(MeshData d) {
    // Counts rejected data too, because the mesh is then emptied and that is also a change.
    ++version;
    const size_t n = d.positions.size();
    const char* problem = nullptr;
    if (d.indices.size() % 3 != 0)
        problem = "index count is not a multiple of 3";
    if (!d.normals.empty() && d.normals.size() != n)
        problem = "normal count differs from positions";
    if (!d.uvs.empty() && d.uvs.size() != n)
        problem = "uv count differs from positions";
    for (uint32_t i : d.indices) {
        if (i >= n) {
            problem = "index out of range";
            break;
        }
    }
    if (problem) {
        Log::Errorf("Mesh '{}': {}; the mesh is left empty", name, problem);
        data = {};
        bounds = {};
        return false;
    }
    if (d.normals.empty())
        d.normals = ComputeNormals(d);
    if (d.uvs.empty())
        d.uvs.assign(n, glm::vec2(0.0f));
    data = std::move(d);
    bounds = {};
    for (const glm::vec3& p : data.positions)
        bounds.Encapsulate(p);
    return true;
}

}  // namespace engine
