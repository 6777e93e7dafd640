#pragma once
// What one camera draws this frame, planned on the CPU from the RenderScene: visible renderers
// (enabled, on a layer the camera draws, inside its view) grouped into instanced batches of one
// mesh and one material; opaque batches front to back (by their nearest instance), transparent
// objects and particle systems from back to front. The renderer turns each batch into one draw
// call.

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

class Camera;
class RenderScene;
class ParticleSystem;

struct MeshBatch {
    const Mesh* mesh;
    const Material* material;
    uint32_t firstInstance;  // into DrawList::instances
    uint32_t instanceCount;
};

struct ParticleInstance {
    glm::vec4 centerSize;  // world position, size in world units
    glm::vec4 color;
    float rotation;  // degrees
};

struct ParticleBatch {
    const ParticleSystem* system;
    const Material* material;  // null: the default soft additive dot
    uint32_t firstInstance;    // into DrawList::particles
    uint32_t instanceCount;
};

// One step of the transparent pass: a mesh batch or a particle batch.
struct BlendedDraw {
    bool particles;
    uint32_t index;  // into transparent or particleBatches
};

class DrawList {
public:
    // Plans `camera`'s view of `scene` at `aspect` (width / height).
    void Build(const RenderScene& scene, const Camera& camera, float aspect);

    std::vector<glm::mat4> instances;  // model matrices of every mesh batch
    std::vector<MeshBatch> opaque;
    std::vector<MeshBatch> transparent;
    std::vector<ParticleInstance> particles;
    std::vector<ParticleBatch> particleBatches;
    std::vector<BlendedDraw> blended;  // back to front
    size_t culled = 0;                 // renderers outside the view

private:
    struct Item {
        const Mesh* mesh;
        const Material* material;
        const glm::mat4* model;
        float depth;  // distance along the camera's forward axis
    };
    struct Blended {
        int queue;
        float depth;
        bool particles;
        uint32_t index;
    };
    std::vector<Item> opaqueItems;
    std::vector<Item> transparentItems;
    std::vector<Blended> blendOrder;
    std::vector<float> batchDepth;
    std::vector<uint32_t> batchOrder;
    std::vector<MeshBatch> sortedOpaque;
};

}  // namespace engine
