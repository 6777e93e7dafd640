#pragma once
// The GL ES 3.0 renderer: a per-engine service and frame system that only reads the scene.
// The platform layer creates it (engine.Service<Renderer>()) once a GL context is current and
// calls Shutdown() before destroying the context; headless runs never create it.
//
// In the frame's render step it draws every enabled camera (render-texture cameras first, then
// screen cameras, each in increasing depth): opaque batches, then transparent meshes and
// particles from back to front. After the GUI pass it draws the overlays (UI canvases, immediate
// labels) on top. The draw-call counter covers both.

#include "engine/core/Engine.h"
#include "engine/render/RenderStats.h"

#include <memory>
#include <vector>

namespace engine {

class Camera;
class Material;
class Mesh;
class RenderTexture;
struct ScreenDrawList;
class Texture;
struct MeshBatch;
struct ParticleBatch;
struct RendererState;

class Renderer : public EngineService, public EngineSystem {
public:
    explicit Renderer(Engine& engine);
    ~Renderer() override;

    static Renderer* Find(Engine& engine) { return engine.FindService<Renderer>(); }

    // Programs built and a context present.
    bool Ready() const { return ready; }
    // Builds the GL objects in the current context and starts drawing (the constructor does
    // this; call again after Shutdown when a new context replaces the old one).
    bool Start();
    // Releases every GL object and stops drawing; call while the context is still current.
    void Shutdown();

    void Render() override;
    void AfterGui() override;

    // Draws one camera now, into its target texture or the screen (icons, previews).
    void RenderCamera(Camera& camera);
    // Reads a render texture back to CPU pixels (bottom row first); null on failure.
    std::shared_ptr<Texture> ReadPixels(RenderTexture& target);
    // Reads the screen's framebuffer: RGBA8, bottom row first, width × height pixels.
    std::vector<uint8_t> ReadScreen(int width, int height);

    // The share of the window's resolution (per side) the screen cameras draw the 3D scene at,
    // from kMinRenderScale to 1 (a value outside is clamped; 1, the default, draws straight to
    // the window). Below 1 the scene is drawn into a smaller framebuffer and stretched onto the
    // window before the overlays (UI, labels), which stay at full resolution.
    void SetRenderScale(float scale);
    float RenderScale() const { return renderScale; }
    // The scale for a window of width × height pixels that keeps the 3D scene within
    // kAutomaticScenePixels (a software rasteriser or a small phone GPU holds 60 frames per
    // second there), in steps of 1/8 so that small resizes do not change it.
    static float AutomaticRenderScale(int width, int height);
    static constexpr float kMinRenderScale = 0.25f;
    static constexpr int kAutomaticScenePixels = 540 * 960 / 2;

    // Counters of the last finished frame, and of the frame being drawn.
    const RenderStats& LastFrame() const { return last; }
    const RenderStats& CurrentFrame() const { return current; }

private:
    struct MaterialUniforms;
    void DrawCamera(Camera& camera);
    // Where this frame's screen cameras draw: the scaled scene target, or the window (0).
    void ChooseSceneTarget();
    // Stretches the scene target onto the window (width × height pixels).
    void PresentScene(int width, int height);
    void DrawMeshBatches(const std::vector<MeshBatch>& batches, size_t index, size_t count);
    void DrawParticleBatch(const ParticleBatch& batch, const Camera& camera);
    void DrawOverlay(const ScreenDrawList& list, int width, int height);
    void BindMaterial(const Material& material);
    void BindTexture(const Texture* texture, const Texture& fallback);
    bool UploadMesh(const Mesh& mesh);
    bool UploadTexture(const Texture& texture);
    bool PrepareTarget(RenderTexture& target);
    void CountDraw(uint32_t triangles) {
        ++current.drawCalls;
        current.triangles += triangles;
    }

    Engine& engine;
    bool ready = false;
    bool inFrame = false;
    float renderScale = 1.0f;
    bool sceneScaled = false;  // this frame's screen cameras draw into the scene target
    RenderStats current;
    RenderStats last;

    std::unique_ptr<Texture> white;
    std::unique_ptr<Texture> particleDot;
    // GL objects and per-frame lists (RendererState.h, internal).
    std::unique_ptr<RendererState> state;
};

}  // namespace engine
