/*
 * Plans one camera's frame in a single pass over the scene: cull, sort, then pack instance data
 * into flat arrays that the batches index by range. Opaque instances are packed first and
 * transparent ones after them in the same array, so both kinds of mesh batch share it. Transparent
 * meshes and particle systems are merged into one sorted list, which the blended steps then
 * follow. The vectors are members that are cleared and refilled, so their capacity carries over
 * between builds.
 */
#include "engine/render/DrawList.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderScene.h"

#include <algorithm>

namespace engine {
namespace {

// The six planes (normal, offset; inside where dot(n, p) + d >= 0) of a view-projection.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        // glm stores columns, so a row gathers one component from each of the four.
        auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        // A point is inside when -w <= x, y, z <= w in clip space, so each plane is the w row plus
        // or minus another row. The planes stay unnormalized because only the sign of the distance
        // is tested.
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
    }
    bool Intersects(const Bounds& b) const {
        for (const glm::vec4& p : planes) {
            glm::vec3 n(p);
            // Picks the box corner farthest along the plane's normal; if even that one is behind
            // the plane, the whole box is. A box outside the view near a frustum corner can still
            // pass, which costs a draw but loses nothing visible.
            glm::vec3 far(n.x >= 0 ? b.max.x : b.min.x, n.y >= 0 ? b.max.y : b.min.y,
                          n.z >= 0 ? b.max.z : b.min.z);
            if (glm::dot(n, far) + p.w < 0)
                return false;
        }
        return true;
    }
};

}  // namespace

// Starts by emptying the previous plan, since everything below appends. The batch ranges and
// indices are valid only until the next Build.
void DrawList::Build(const RenderScene& scene, const Camera& camera, float aspect) {
    instances.clear();
    opaque.clear();
    transparent.clear();
    particles.clear();
    particleBatches.clear();
    blended.clear();
    opaqueItems.clear();
    transparentItems.clear();
    blendOrder.clear();
    culled = 0;

    const Frustum frustum(camera.ProjectionMatrix(aspect) * camera.ViewMatrix());
    const glm::vec3 eye = camera.GetTransform().Position();
    const glm::vec3 forward = camera.GetTransform().Forward();

    for (const MeshRenderer* r : scene.renderers.Items()) {
        if (!r->Visible() || !camera.DrawsLayer(r->Owner().layer))
            continue;
        if (r->mesh->TriangleCount() == 0)
            continue;
        const glm::mat4& model = r->GetTransform().LocalToWorld();
        Bounds world = r->mesh->GetBounds().Transformed(model);
        if (!frustum.Intersects(world)) {
            ++culled;
            continue;
        }
        // Depth is measured at the centre of the world box along the camera's forward axis, not as
        // straight-line distance.
        Item item{r->mesh.get(), r->sharedMaterial.get(), &model,
                  glm::dot(world.Center() - eye, forward)};
        (item.material->IsTransparent() ? transparentItems : opaqueItems).push_back(item);
    }

    // Opaque: one batch per run of equal (queue, material, mesh), nearest instances first.
    std::sort(opaqueItems.begin(), opaqueItems.end(), [](const Item& a, const Item& b) {
        if (a.material->renderQueue != b.material->renderQueue) {
            return a.material->renderQueue < b.material->renderQueue;
        }
        // Pointer order has no meaning of its own; it only brings equal materials, then equal
        // meshes, next to each other so that they can form runs.
        if (a.material != b.material)
            return a.material < b.material;
        if (a.mesh != b.mesh)
            return a.mesh < b.mesh;
        return a.depth < b.depth;
    });
    batchDepth.clear();
    for (const Item& item : opaqueItems) {
        // A queue change needs no test here, because items with the same material also share its
        // queue.
        if (opaque.empty() || opaque.back().mesh != item.mesh ||
            opaque.back().material != item.material) {
            opaque.push_back(
                {item.mesh, item.material, static_cast<uint32_t>(instances.size()), 0});
            batchDepth.push_back(item.depth);  // the batch's nearest instance
        }
        instances.push_back(*item.model);
        ++opaque.back().instanceCount;
    }
    // Batches whose nearest part is nearer draw first, so what they hide fails the depth test
    // early instead of being shaded and overdrawn (render queues keep their order).
    batchOrder.resize(opaque.size());
    for (size_t i = 0; i < batchOrder.size(); ++i)
        batchOrder[i] = static_cast<uint32_t>(i);
    // Only the batch records are reordered; instances stay where they were packed. If batch A
    // holds depths 5 and 9 and batch B holds 2, B is drawn first although its firstInstance is 2
    // and A's is 0.
    std::sort(batchOrder.begin(), batchOrder.end(), [&](uint32_t a, uint32_t b) {
        int qa = opaque[a].material->renderQueue, qb = opaque[b].material->renderQueue;
        if (qa != qb)
            return qa < qb;
        if (batchDepth[a] != batchDepth[b])
            return batchDepth[a] < batchDepth[b];
        return a < b;
    });
    sortedOpaque.clear();
    for (uint32_t i : batchOrder)
        sortedOpaque.push_back(opaque[i]);
    opaque.swap(sortedOpaque);

    // Transparent meshes and particle systems share one back-to-front order.
    for (uint32_t i = 0; i < transparentItems.size(); ++i) {
        const Item& item = transparentItems[i];
        blendOrder.push_back({item.material->renderQueue, item.depth, false, i});
    }
    for (const ParticleSystem* ps : scene.particleSystems.Items()) {
        // An empty system is skipped before its bounds are asked for, and it does not count as
        // culled.
        if (ps->ParticleCount() == 0 || !camera.DrawsLayer(ps->Owner().layer))
            continue;
        Bounds b = ps->WorldBounds();
        if (!frustum.Intersects(b)) {
            ++culled;
            continue;
        }
        // Each system's particles form one contiguous range in the order the system holds them;
        // only whole systems are sorted against other blended objects.
        uint32_t first = static_cast<uint32_t>(particles.size());
        for (const Particle& p : ps->Particles()) {
            particles.push_back({glm::vec4(ps->WorldPosition(p), ps->CurrentSize(p)),
                                 ps->CurrentColor(p), p.rotation});
        }
        particleBatches.push_back(
            {ps, ps->material.get(), first, static_cast<uint32_t>(particles.size()) - first});
        // A system without a material sorts as queue 0.
        int queue = ps->material ? ps->material->renderQueue : 0;
        blendOrder.push_back({queue, glm::dot(b.Center() - eye, forward), true,
                              static_cast<uint32_t>(particleBatches.size() - 1)});
    }
    // A full order, so std::sort gives the same result every time (stable_sort would allocate
    // every frame).
    std::sort(blendOrder.begin(), blendOrder.end(), [](const Blended& a, const Blended& b) {
        if (a.queue != b.queue)
            return a.queue < b.queue;
        // Farther first, the reverse of the opaque order, because blending needs what lies behind
        // to be drawn already.
        if (a.depth != b.depth)
            return a.depth > b.depth;
        // At equal queue and depth, meshes come before particles.
        if (a.particles != b.particles)
            return b.particles;
        return a.index < b.index;
    });
    // A particle step between two like meshes splits their batch: glass, glass, smoke, glass
    // becomes a batch of two, the smoke, then a batch of one. Merging all three would draw the
    // last glass before the smoke behind it.
    for (const Blended& step : blendOrder) {
        if (step.particles) {
            blended.push_back({true, step.index});
            continue;
        }
        const Item& item = transparentItems[step.index];
        // Neighbours in the order with the same mesh and material draw as one batch.
        bool extend = !blended.empty() && !blended.back().particles &&
                      transparent[blended.back().index].mesh == item.mesh &&
                      transparent[blended.back().index].material == item.material;
        if (!extend) {
            transparent.push_back(
                {item.mesh, item.material, static_cast<uint32_t>(instances.size()), 0});
            blended.push_back({false, static_cast<uint32_t>(transparent.size() - 1)});
        }
        instances.push_back(*item.model);
        // When extending, the batch named by the last blended step is also the last in
        // transparent, so back() is the right one.
        ++transparent.back().instanceCount;
    }
}

}  // namespace engine
