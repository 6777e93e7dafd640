#pragma once
// A decal that lies on its parent's surface. At set-up it replaces its own mesh renderer's mesh
// with the part of the parent's up-facing surface that lies under a square of `size` centred on
// the decal (in the decal's own xz plane), lifted by `lift`: the decal covers exactly that
// surface, never the air past its edges, and, as a child, moves, shrinks and vanishes with it.
// Parent faces count when they face within about 45 degrees of the decal's up and lie within
// `reach` above or below its plane.

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

#include <glm/glm.hpp>

namespace engine {

class MeshDecal : public Component {
public:
    float size = 1.0f;    // side of the square, world units in the decal's frame
    float reach = 0.3f;   // how far above or below its plane a face may lie
    float lift = 0.005f;  // height of the decal over the face it lies on

    void SetUp() override;

    // The projection itself: `surface` in its own frame, `surfaceToDecal` carrying that frame
    // into the decal's. The result is in the decal's frame, uvs spanning the square (0..1).
    static MeshData Project(const MeshData& surface, const glm::mat4& surfaceToDecal, float size,
                            float reach, float lift);
};

}  // namespace engine
