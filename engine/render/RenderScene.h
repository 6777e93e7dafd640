#pragma once
// The per-engine index of what can be drawn: renderers, cameras, lights, particle systems and
// overlay sources. Components join while active and enabled (OnEnable) and leave in OnDisable,
// which always runs before they die, so the lists never hold a dead pointer. It exists headless
// too (it is only lists); the renderer reads it.

#include "engine/core/Engine.h"

#include <cstdint>
#include <vector>

namespace engine {

class MeshRenderer;
class Camera;
class Light;
class ParticleSystem;
struct ScreenDrawList;

// Something that draws in screen space after the scene (the UI's canvases, immediate labels).
class OverlaySource {
public:
    virtual ~OverlaySource() = default;
    // Appends this frame's screen-space geometry; sizes in pixels.
    virtual void AppendOverlay(ScreenDrawList& out, int screenWidth, int screenHeight) = 0;
    // Overlays draw in increasing order (the UI's canvases, then immediate labels on top).
    virtual int OverlayOrder() const { return 0; }
};

// Position of a member in its list; copying a component never copies its membership.
struct RenderSlot {
    RenderSlot() = default;
    RenderSlot(const RenderSlot&) {}
    RenderSlot& operator=(const RenderSlot&) { return *this; }
    int32_t index = -1;
};

template <typename T>
class RenderList {
public:
    void Add(T* item, RenderSlot& slot) {
        if (slot.index >= 0)
            return;
        slot.index = static_cast<int32_t>(items.size());
        items.push_back(item);
        slots.push_back(&slot);
    }
    void Remove(RenderSlot& slot) {
        if (slot.index < 0)
            return;
        size_t i = static_cast<size_t>(slot.index);
        items[i] = items.back();
        slots[i] = slots.back();
        slots[i]->index = static_cast<int32_t>(i);
        items.pop_back();
        slots.pop_back();
        slot.index = -1;
    }
    const std::vector<T*>& Items() const { return items; }

private:
    std::vector<T*> items;
    std::vector<RenderSlot*> slots;
};

class RenderScene : public EngineService {
public:
    explicit RenderScene(Engine&) {}
    static RenderScene& Of(Engine& engine) { return engine.Service<RenderScene>(); }
    static RenderScene& Current() { return Of(Engine::Current()); }

    RenderList<MeshRenderer> renderers;
    RenderList<Camera> cameras;
    RenderList<Light> lights;
    RenderList<ParticleSystem> particleSystems;

    void AddOverlay(OverlaySource* source);
    void RemoveOverlay(OverlaySource* source);
    const std::vector<OverlaySource*>& Overlays() const { return overlays; }

    // Settings of the whole scene.
    glm::vec3 ambientLight{0.45f, 0.45f, 0.5f};
    // Linear fog by the distance from the camera, taken at each vertex and interpolated.
    bool fog = false;
    glm::vec3 fogColor{0.6f, 0.7f, 0.8f};
    float fogStart = 20.0f;  // world units from the camera
    float fogEnd = 60.0f;

private:
    std::vector<OverlaySource*> overlays;
};

}  // namespace engine
