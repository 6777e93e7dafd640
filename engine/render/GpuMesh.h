#pragma once
// The GL copy of a mesh (internal to the renderer).

#include "engine/render/GlObjects.h"

#include <cstdint>

namespace engine {

struct GpuMesh {
    // Attributes 3 to 6 carry each instance's model matrix, one column each.
    static constexpr GLuint kInstanceAttribute = 3;
    gl::VertexArray vao;
    gl::Buffer vertices;
    gl::Buffer indices;
    uint64_t version = 0;  // the mesh version uploaded
    GLsizei indexCount = 0;
    bool Current(uint64_t meshVersion) const { return vao.Valid() && version == meshVersion; }
};

}  // namespace engine
