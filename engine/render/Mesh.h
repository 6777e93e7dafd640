#pragma once
// Triangle geometry: CPU arrays (positions, normals, texture coordinates, indices) and, once a
// renderer has drawn it, a GPU copy that follows the CPU data's version. Meshes are shared
// between renderers (std::shared_ptr); changing the data of a shared mesh changes every
// renderer that uses it.
//
// Winding: a triangle (a, b, c) faces the side that cross(b - a, c - a) points to. With the
// left-handed view, front faces are clockwise on screen.

#include "engine/render/Bounds.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;  // one per position, or empty (computed by SetData)
    std::vector<glm::vec2> uvs;      // one per position, or empty (zeros)
    std::vector<uint32_t> indices;   // three per triangle
};

struct GpuMesh;

class Mesh {
public:
    Mesh();
    explicit Mesh(MeshData data, std::string name = {});
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::string name;

    // Replaces the geometry. Bad data (an index out of range, a count that is not a multiple
    // of three, arrays of different lengths) is logged with the mesh's name and leaves the mesh
    // empty; missing normals are computed from the faces, missing uvs are zeros.
    bool SetData(MeshData data);
    const MeshData& Data() const { return data; }
    size_t VertexCount() const { return data.positions.size(); }
    size_t TriangleCount() const { return data.indices.size() / 3; }
    const Bounds& GetBounds() const { return bounds; }
    // Increases at every change of the data.
    uint64_t Version() const { return version; }

    // Area-weighted face normals summed per vertex, normalised.
    static std::vector<glm::vec3> ComputeNormals(const MeshData& data);

    // The renderer's GPU copy (null until first drawn).
    GpuMesh* Gpu() const { return gpu.get(); }
    GpuMesh& EnsureGpu() const;

private:
    MeshData data;
    Bounds bounds;
    uint64_t version = 1;
    mutable std::unique_ptr<GpuMesh> gpu;
};

}  // namespace engine
