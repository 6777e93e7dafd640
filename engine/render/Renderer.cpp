/*
 * Turns the scene's cameras into GL ES draw calls, then lays the overlay on top. Start builds the
 * programs, buffers and fallback textures once, and the drawing entry points do nothing until it
 * has succeeded. In a frame Render sorts the cameras and sends each through DrawCamera, which
 * builds a draw list, streams its instance data and draws opaque batches before blended ones.
 * AfterGui must follow: it stretches a reduced-size scene onto the window, draws the overlay at
 * full resolution and publishes the frame's counts. The steps share GL state and the buffers in
 * RendererState, so the order of binds matters throughout.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/GpuTexture.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/RenderScene.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/RendererState.h"
#include "engine/render/Shaders.h"
#include "engine/render/TextureFactory.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {
namespace {

// Grows (or orphans) a streaming buffer and fills its start with `bytes` of `data`.
void Stream(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
    // The buffer is still bound when this returns. An element buffer binding belongs to the bound
    // vertex array, so callers streaming indices bind their vertex array first.
    glBindBuffer(target, buffer);
    if (bytes > capacity) {
        // At least doubling keeps regrowth rare: with a capacity of 1000 bytes, a request for 1200
        // allocates 2000 and one for 5000 allocates 5000.
        capacity = std::max(bytes, capacity * 2);
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    } else {
        // Same size, new storage: the driver can leave the old contents to draws still reading
        // them instead of making this upload wait.
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0)
        glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Sets only the factors; the caller enables GL_BLEND. In the non-additive case a source alpha of
// 0.5 over an opaque pixel gives 0.5 * 1 + 1 * (1 - 0.5) = 1, still opaque.
void SetBlend(RenderMode mode) {
    if (mode == RenderMode::Additive) {
        // The colour is weighted by source alpha and added to what is there; the zero and one
        // factors leave the framebuffer's alpha as it was.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else {
        // Alpha accumulates towards opaque so the framebuffer (and a screenshot) stays opaque.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
}

}  // namespace

Renderer::Renderer(Engine& e) : engine(e), state(std::make_unique<RendererState>()) {
    // The result is not needed here: after a failure `ready` stays false, and Render, AfterGui and
    // RenderCamera return at once.
    Start();
}

// Either completes or leaves the renderer not ready, so a later call can try again; once ready,
// another call changes nothing.
bool Renderer::Start() {
    if (ready)
        return true;
    if (!GraphicsContext::Active()) {
        Log::Error("Renderer: no GL context is current; nothing will be drawn");
        return false;
    }
    ProgramCache* cache = engine.FindService<ProgramCache>();
    state->meshProgram =
        shaders::Build("mesh", shaders::kMeshVertex, shaders::kMeshFragment, cache);
    state->particleProgram =
        shaders::Build("particle", shaders::kParticleVertex, shaders::kParticleFragment, cache);
    state->screenProgram =
        shaders::Build("screen", shaders::kScreenVertex, shaders::kScreenFragment, cache);
    if (!state->meshProgram.Valid() || !state->particleProgram.Valid() ||
        !state->screenProgram.Valid()) {
        Log::Error("Renderer: shaders did not build; nothing will be drawn");
        // `ready` is still false here, so Shutdown releases whichever programs did build without
        // removing a system that was never added.
        Shutdown();
        return false;
    }
    auto loc = [](const gl::Program& p, const char* name) {
        // GL answers -1 for a name the linked program does not use, and glUniform calls ignore
        // location -1, so a uniform the shader compiler dropped does no harm.
        return glGetUniformLocation(p.Get(), name);
    };
    GLuint mp = state->meshProgram.Get();
    // These values fill the uniform fields by position, so a new uniform has to be added at the
    // same place in the struct and in this list.
    state->meshUniforms = {loc(state->meshProgram, "uViewProjection"),
                           loc(state->meshProgram, "uUvTransform"),
                           loc(state->meshProgram, "uTexture"),
                           loc(state->meshProgram, "uColor"),
                           loc(state->meshProgram, "uEmission"),
                           loc(state->meshProgram, "uLightDirection"),
                           loc(state->meshProgram, "uLightColor"),
                           loc(state->meshProgram, "uAmbient"),
                           loc(state->meshProgram, "uLit"),
                           loc(state->meshProgram, "uCameraPosition"),
                           loc(state->meshProgram, "uFog"),
                           loc(state->meshProgram, "uFogColor"),
                           loc(state->meshProgram, "uRim")};
    state->particleUniforms = {
        loc(state->particleProgram, "uViewProjection"), loc(state->particleProgram, "uCameraRight"),
        loc(state->particleProgram, "uCameraUp"), loc(state->particleProgram, "uTexture"),
        loc(state->particleProgram, "uTint")};
    state->screenUniforms = {loc(state->screenProgram, "uScreenSize"),
                             loc(state->screenProgram, "uTexture"),
                             loc(state->screenProgram, "uAlphaMode")};
    // A sampler's texture unit is stored in the program and glUniform acts on the program in use,
    // so each program is made current once and pointed at unit 0 for good.
    glUseProgram(mp);
    glUniform1i(state->meshUniforms.texture, 0);
    glUseProgram(state->particleProgram.Get());
    glUniform1i(state->particleUniforms.texture, 0);
    glUseProgram(state->screenProgram.Get());
    glUniform1i(state->screenUniforms.texture, 0);

    // The streaming buffers get no storage here; Stream allocates it on first use, when the
    // recorded capacity is still 0.
    state->instanceBuffer = gl::MakeBuffer();

    // Particles: a unit quad as a strip, instanced.
    state->particleVao = gl::MakeVertexArray();
    state->particleCorners = gl::MakeBuffer();
    state->particleInstances = gl::MakeBuffer();
    glBindVertexArray(state->particleVao.Get());
    // Strip order: lower left, lower right, upper left, upper right, so four vertices give two
    // triangles. The side is 1, centred on the origin.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glBindBuffer(GL_ARRAY_BUFFER, state->particleCorners.Get());
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // Divisor 1 advances attributes 1 to 3 once per particle instead of once per corner. Their
    // pointers are set in DrawParticleBatch, since the offset changes with the batch.
    for (GLuint a = 1; a <= 3; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }

    // Overlay: interleaved screen vertices and 32-bit indices.
    state->screenVao = gl::MakeVertexArray();
    state->screenVertices = gl::MakeBuffer();
    state->screenIndices = gl::MakeBuffer();
    glBindVertexArray(state->screenVao.Get());
    glBindBuffer(GL_ARRAY_BUFFER, state->screenVertices.Get());
    // Recorded in screenVao because that is bound now; the overlay draws later find their indices
    // through it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, state->screenIndices.Get());
    const GLsizei stride = sizeof(ScreenVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          gl::Offset(offsetof(ScreenVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, gl::Offset(offsetof(ScreenVertex, uv)));
    glEnableVertexAttribArray(2);
    // Normalised: a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          gl::Offset(offsetof(ScreenVertex, color)));
    glBindVertexArray(0);

    // The stand-in for a missing texture is sampled the way the textures it stands in for are
    // (RGBA8, mipmapped, repeating, power-of-two sides with more than one level: the Texture
    // defaults): a software rasteriser such as llvmpipe compiles fragment code per distinct
    // texture and sampler state, so a white of a state of its own cost a compile for the
    // untextured meshes and another for the overlay's plain rectangles, both in the first
    // frame. A uniformly white image samples to white under any filter.
    white = std::make_unique<Texture>(2, 2, TextureFormat::Rgba8, "white");
    white->MutablePixels().assign(white->Pixels().size(), 255);
    particleDot = std::make_unique<Texture>(32, 32, TextureFormat::Rgba8, "particle dot");
    {
        auto dot = TextureFactory::RadialGradient(32, 32, glm::vec4(1.0f), glm::vec4(1, 1, 1, 0));
        // The gradient's two colours differ only in alpha, so filtering between them cannot darken
        // the dot's edge. Clamping stops one edge from bleeding into the opposite one.
        particleDot->MutablePixels() = dot->Pixels();
        particleDot->wrap = TextureWrap::Clamp;
    }

    glFrontFace(GL_CW);  // the left-handed view: front faces are clockwise on screen
    glCullFace(GL_BACK);
    // Equal depth passes, so a surface drawn again at exactly the same depth still shows.
    glDepthFunc(GL_LEQUAL);
    // Registered last, when nothing can fail any more; `ready` then tells Shutdown that there is a
    // system to remove.
    engine.AddSystem(this);
    ready = true;
    Log::Infof("Renderer: {} | {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
               reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

Renderer::~Renderer() {
    Shutdown();
}

// May run more than once, and after a failed Start: resetting what is already empty does nothing,
// and the system is removed only if it was added.
void Renderer::Shutdown() {
    if (ready)
        engine.RemoveSystem(this);
    ready = false;
    state->meshProgram.Reset();
    state->particleProgram.Reset();
    state->screenProgram.Reset();
    state->instanceBuffer.Reset();
    state->particleVao.Reset();
    state->particleCorners.Reset();
    state->particleInstances.Reset();
    state->screenVao.Reset();
    state->screenVertices.Reset();
    state->screenIndices.Reset();
    state->sceneTarget.Reset();
    // The capacities describe the buffers just released, so they go back to zero with them.
    state->instanceCapacity = state->particleCapacity = state->screenVertexCapacity =
        state->screenIndexCapacity = 0;
    white.reset();
    particleDot.reset();
}

// ---- frame ----

void Renderer::SetRenderScale(float scale) {
    // std::clamp would pass NaN through, so any non-finite value becomes full resolution first. A
    // new scale takes effect when the next Render chooses its target.
    renderScale = std::isfinite(scale) ? std::clamp(scale, kMinRenderScale, 1.0f) : 1.0f;
}

// Finds the scale whose square brings the window down to the pixel budget, rounded down to
// eighths. A window of twice the budget gives sqrt(0.5) = 0.707, times 8 is 5.66, floored to 5, so
// 0.625. The lower clamp wins over the budget on very large windows.
float Renderer::AutomaticRenderScale(int width, int height) {
    // Sides below 1 count as 1, which avoids dividing by zero, and multiplying as doubles avoids
    // integer overflow.
    const double pixels = static_cast<double>(std::max(width, 1)) * std::max(height, 1);
    const double fit = std::sqrt(static_cast<double>(kAutomaticScenePixels) / pixels);
    const float stepped = static_cast<float>(std::floor(fit * 8.0) / 8.0);
    return std::clamp(stepped, kMinRenderScale, 1.0f);
}

void Renderer::ChooseSceneTarget() {
    sceneScaled = false;
    if (renderScale >= 1.0f)
        return;
    // Sides are rounded separately and never fall below one pixel: 1366 x 768 at 0.625 becomes 854
    // x 480.
    const int w = std::max(1, static_cast<int>(std::lround(Screen::Width() * renderScale)));
    const int h = std::max(1, static_cast<int>(std::lround(Screen::Height() * renderScale)));
    // A scale just under 1 can round back to the window's own size, where a separate target would
    // only add a copy.
    if (w == Screen::Width() && h == Screen::Height())
        return;
    // If the target cannot be made, the scale is set to 1, so later frames do not try again until
    // SetRenderScale lowers it.
    sceneScaled = state->sceneTarget.Prepare(w, h);
    if (!sceneScaled)
        renderScale = 1.0f;  // said once by Prepare; the window draws at full resolution
}

void Renderer::Render() {
    if (!ready)
        return;
    current = {};
    // Stays set until AfterGui, so a RenderCamera call in between draws into the same scene target
    // as the frame's screen cameras.
    inFrame = true;
    const auto& cameras = RenderScene::Of(engine).cameras.Items();
    // Sorted in a copy, since the scene's own list is read-only here and its slots record
    // positions in it.
    state->cameraOrder.assign(cameras.begin(), cameras.end());
    std::sort(state->cameraOrder.begin(), state->cameraOrder.end(),
              [](const Camera* a, const Camera* b) {
                  // Cameras with a render texture go first, so the screen cameras can show this
                  // frame's picture of it. Then lower depth draws earlier, and the serial settles
                  // ties, because std::sort does not keep the order of equal elements.
                  bool at = a->targetTexture != nullptr, bt = b->targetTexture != nullptr;
                  if (at != bt)
                      return at;
                  if (a->depth != b->depth)
                      return a->depth < b->depth;
                  return a->Serial() < b->Serial();
              });
    bool screenCamera = std::any_of(state->cameraOrder.begin(), state->cameraOrder.end(),
                                    [](const Camera* c) { return !c->targetTexture; });
    sceneScaled = false;
    if (screenCamera)
        ChooseSceneTarget();
    // With no camera drawing to the window nothing else would clear it, and the last frame's
    // picture would stay under the overlay.
    if (!screenCamera) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, Screen::Width(), Screen::Height());
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* c : state->cameraOrder)
        DrawCamera(*c);
}

void Renderer::AfterGui() {
    if (!ready)
        return;
    state->overlay.Clear();
    const int w = Screen::Width(), h = Screen::Height();
    // The scene has to reach the window before the overlay is drawn, or the copy would cover it.
    // Clearing the flag sends later screen draws straight to the window.
    if (sceneScaled) {
        PresentScene(w, h);
        sceneScaled = false;
    }
    // Sources append to one shared list in the order of Overlays(); with the depth test off, later
    // geometry covers earlier.
    for (OverlaySource* source : RenderScene::Of(engine).Overlays()) {
        source->AppendOverlay(state->overlay, w, h);
    }
    DrawOverlay(state->overlay, w, h);
    // Taken after the overlay, so the published counts include it.
    last = current;
    inFrame = false;
}

// Draws one camera at once, outside the sorted pass. Between Render and AfterGui its draws count
// towards the frame; after AfterGui they go into counters that the next Render resets.
void Renderer::RenderCamera(Camera& camera) {
    if (!ready)
        return;
    DrawCamera(camera);
}

void Renderer::DrawCamera(Camera& camera) {
    RenderTexture* target = camera.targetTexture.get();
    int w = Screen::Width(), h = Screen::Height();
    // The projection keeps the window's shape even when the scene target rounds its sides.
    float aspect = static_cast<float>(w) / static_cast<float>(h);
    if (target) {
        // A camera whose texture cannot be prepared is skipped, before any state is changed here.
        if (!PrepareTarget(*target))
            return;
        glBindFramebuffer(GL_FRAMEBUFFER, target->Gpu()->framebuffer.Get());
        w = target->Width();
        h = target->Height();
        aspect = static_cast<float>(w) / static_cast<float>(h);
    } else if (inFrame && sceneScaled) {
        // Only the viewport size changes here; `aspect` stays the window's. At 854 x 480 for a
        // 1366 x 768 window the sides give 1.7792, while the window's 1.7786 is used.
        glBindFramebuffer(GL_FRAMEBUFFER, state->sceneTarget.Framebuffer());
        w = state->sceneTarget.Width();
        h = state->sceneTarget.Height();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, w, h);
    // glClear obeys the depth mask, so with writes off the depth buffer would keep its old
    // contents.
    glDepthMask(GL_TRUE);
    switch (camera.clearFlags) {
        case CameraClear::SolidColor: {
            const glm::vec4& c = camera.backgroundColor;
            // A render texture keeps the background's alpha (an icon on a clear ground); the
            // screen is always opaque.
            glClearColor(c.r, c.g, c.b, target ? c.a : 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        // Keeps the colours of earlier cameras but forgets their depth, so this camera's objects
        // draw over them.
        case CameraClear::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        // Keeps depth too, so what earlier cameras drew can still hide this camera's objects.
        case CameraClear::Nothing:
            break;
    }

    const RenderScene& scene = RenderScene::Of(engine);
    state->drawList.Build(scene, camera, aspect);
    current.culled += static_cast<uint32_t>(state->drawList.culled);
    // All mesh matrices of this camera go up in one upload; batches then refer to them by
    // firstInstance. This has to precede the first DrawMeshBatches call.
    Stream(GL_ARRAY_BUFFER, state->instanceBuffer.Get(), state->instanceCapacity,
           state->drawList.instances.data(), state->drawList.instances.size() * sizeof(glm::mat4));
    if (!state->drawList.particles.empty()) {
        Stream(GL_ARRAY_BUFFER, state->particleInstances.Get(), state->particleCapacity,
               state->drawList.particles.data(),
               state->drawList.particles.size() * sizeof(ParticleInstance));
    }

    const glm::mat4 viewProjection = camera.ProjectionMatrix(aspect) * camera.ViewMatrix();
    const glm::vec3 eye = camera.GetTransform().Position();
    // These values hold for the whole camera and stay in the program while others are in use, so
    // switching back to it below needs no second upload. BindMaterial sets the per-material ones.
    glUseProgram(state->meshProgram.Get());
    glUniformMatrix4fv(state->meshUniforms.viewProjection, 1, GL_FALSE,
                       glm::value_ptr(viewProjection));
    const Light* light = Light::Main();
    // Without a light the direction is only a valid filler; the black light colour is what
    // switches the light off.
    glm::vec3 lightDir = light ? light->Direction() : glm::vec3(0, -1, 0);
    glm::vec3 lightColor = light ? light->color * light->intensity : glm::vec3(0.0f);
    glUniform3fv(state->meshUniforms.lightDirection, 1, glm::value_ptr(lightDir));
    glUniform3fv(state->meshUniforms.lightColor, 1, glm::value_ptr(lightColor));
    glUniform3fv(state->meshUniforms.ambient, 1, glm::value_ptr(scene.ambientLight));
    glUniform3fv(state->meshUniforms.cameraPosition, 1, glm::value_ptr(eye));
    glUniform3f(state->meshUniforms.fog, scene.fogStart, scene.fogEnd, scene.fog ? 1.0f : 0.0f);
    glUniform3fv(state->meshUniforms.fogColor, 1, glm::value_ptr(scene.fogColor));

    // Opaque batches go first and write depth. Blended ones are then tested against it without
    // writing, so walls hide them but they do not cut holes in each other.
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    DrawMeshBatches(state->drawList.opaque, 0, state->drawList.opaque.size());

    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    // Follows the list's order, with meshes and particles interleaved, because blending depends on
    // what is already drawn.
    for (const BlendedDraw& step : state->drawList.blended) {
        if (step.particles) {
            DrawParticleBatch(state->drawList.particleBatches[step.index], camera);
        } else {
            // A particle step leaves its own program in use. Drawing a single batch per call also
            // rebinds the material, which restores the culling and blend factors that particles
            // change.
            glUseProgram(state->meshProgram.Get());
            DrawMeshBatches(state->drawList.transparent, step.index, 1);
        }
    }
    // Puts back what later passes and cameras expect; a material with a depth offset may have left
    // polygon offset on.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);

    if (target) {
        // Drawing fills only the top level, so the smaller ones are rebuilt or the texture would
        // show an old picture at a distance.
        if (target->filter == TextureFilter::Mipmapped) {
            glBindTexture(GL_TEXTURE_2D, target->Gpu()->texture.Get());
            glGenerateMipmap(GL_TEXTURE_2D);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Expects the mesh program in use and the instance buffer already streamed for this camera.
void Renderer::DrawMeshBatches(const std::vector<MeshBatch>& batches, size_t index, size_t count) {
    const Material* bound = nullptr;
    for (size_t i = index; i < index + count; ++i) {
        const MeshBatch& b = batches[i];
        if (!UploadMesh(*b.mesh))
            continue;
        // `bound` starts null, so the first batch drawn sets its material; neighbours that share
        // one skip the work.
        if (b.material != bound) {
            BindMaterial(*b.material);
            bound = b.material;
        }
        const GpuMesh& g = *b.mesh->Gpu();
        glBindVertexArray(g.vao.Get());
        // glVertexAttribPointer records whichever array buffer is bound, and the mesh's vertex
        // array is shared by all its batches, so the instance pointers are set anew for each.
        glBindBuffer(GL_ARRAY_BUFFER, state->instanceBuffer.Get());
        for (GLuint c = 0; c < 4; ++c) {
            // A mat4 takes four attributes, one per column. GL ES 3.0 has no base-instance draw,
            // so the batch's start goes into the offset: instance 3, column 2 begins at 3 * 64 + 2
            // * 16 = 224 bytes.
            glVertexAttribPointer(
                GpuMesh::kInstanceAttribute + c, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                gl::Offset(b.firstInstance * sizeof(glm::mat4) + c * sizeof(glm::vec4)));
        }
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.instanceCount));
        // A mesh of 12 triangles drawn 5 times counts as one draw call and 60 triangles.
        CountDraw(static_cast<uint32_t>(b.mesh->TriangleCount()) * b.instanceCount);
        current.instances += b.instanceCount;
    }
}

// The mesh program must be in use. Culling and polygon offset are set both ways, because the
// previous material may have left either state.
void Renderer::BindMaterial(const Material& m) {
    glUniform4fv(state->meshUniforms.color, 1, glm::value_ptr(m.color));
    glUniform3fv(state->meshUniforms.emission, 1, glm::value_ptr(m.emission));
    glUniform4f(state->meshUniforms.uvTransform, m.mainTextureScale.x, m.mainTextureScale.y,
                m.mainTextureOffset.x, m.mainTextureOffset.y);
    glUniform1f(state->meshUniforms.lit, m.lit ? 1.0f : 0.0f);
    glUniform1f(state->meshUniforms.rim, m.rim);
    BindTexture(m.mainTexture.get(), *white);
    if (m.twoSided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
    }
    if (m.depthOffset != 0) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Negative values pull the surface towards the camera for a positive depthOffset, so a
        // decal wins over the wall it lies on.
        glPolygonOffset(-m.depthOffset, -m.depthOffset);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    // Opaque batches are drawn with blending off, so their factors do not matter.
    if (m.IsTransparent())
        SetBlend(m.renderMode);
}

void Renderer::DrawParticleBatch(const ParticleBatch& batch, const Camera& camera) {
    glUseProgram(state->particleProgram.Get());
    const glm::mat4 viewProjection = camera.ViewProjection();
    glUniformMatrix4fv(state->particleUniforms.viewProjection, 1, GL_FALSE,
                       glm::value_ptr(viewProjection));
    glm::vec3 right = camera.GetTransform().Right(), up = camera.GetTransform().Up();
    glUniform3fv(state->particleUniforms.cameraRight, 1, glm::value_ptr(right));
    glUniform3fv(state->particleUniforms.cameraUp, 1, glm::value_ptr(up));
    const Material* m = batch.material;
    // A null material means a white tint, the dot texture and additive blending; a material
    // without a main texture also gets the dot.
    glm::vec4 tint = m ? m->color : glm::vec4(1.0f);
    glUniform4fv(state->particleUniforms.tint, 1, glm::value_ptr(tint));
    BindTexture(m && m->mainTexture ? m->mainTexture.get() : particleDot.get(), *white);
    // An opaque material is drawn as transparent, since replacing the blend would ignore the alpha
    // that shapes the particle.
    SetBlend(m ? (m->renderMode == RenderMode::Opaque ? RenderMode::Transparent : m->renderMode)
               : RenderMode::Additive);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);

    glBindVertexArray(state->particleVao.Get());
    glBindBuffer(GL_ARRAY_BUFFER, state->particleInstances.Get());
    const GLsizei stride = sizeof(ParticleInstance);
    // Start of the batch in the shared buffer, in bytes. As with meshes, the offset stands in for
    // a base instance, so the three pointers are set for each batch.
    size_t base = batch.firstInstance * sizeof(ParticleInstance);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                          gl::Offset(base + offsetof(ParticleInstance, centerSize)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          gl::Offset(base + offsetof(ParticleInstance, color)));
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          gl::Offset(base + offsetof(ParticleInstance, rotation)));
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(batch.instanceCount));
    CountDraw(2 * batch.instanceCount);
    current.particles += batch.instanceCount;
}

void Renderer::PresentScene(int w, int h) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    // The copy must cover the whole window whatever depth, culling or offset the last camera left.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_BLEND);  // a copy: every channel as the scene left it, as at full resolution
    glUseProgram(state->screenProgram.Get());
    glUniform2f(state->screenUniforms.screenSize, static_cast<float>(w), static_cast<float>(h));
    glUniform1f(state->screenUniforms.alphaMode, 0.0f);
    // Binds to the active unit, which has to be 0, the unit the program's sampler was given in
    // Start.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, state->sceneTarget.ColorTexture());
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    constexpr uint32_t kWhite = 0xffffffffu;
    // Positions are in window pixels and texture coordinates run from 0 to 1, so the smaller
    // picture is stretched over the full window.
    const ScreenVertex quad[] = {{{0, 0}, {0, 0}, kWhite},
                                 {{fw, 0}, {1, 0}, kWhite},
                                 {{fw, fh}, {1, 1}, kWhite},
                                 {{0, fh}, {0, 1}, kWhite}};
    const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
    // Bound before streaming, so that the index buffer binding lands in this vertex array and not
    // in another.
    glBindVertexArray(state->screenVao.Get());
    Stream(GL_ARRAY_BUFFER, state->screenVertices.Get(), state->screenVertexCapacity, quad,
           sizeof(quad));
    Stream(GL_ELEMENT_ARRAY_BUFFER, state->screenIndices.Get(), state->screenIndexCapacity, indices,
           sizeof(indices));
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    CountDraw(2);
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
}

void Renderer::DrawOverlay(const ScreenDrawList& list, int w, int h) {
    // An empty overlay returns before touching any GL state.
    if (list.batches.empty())
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_BLEND);
    SetBlend(RenderMode::Transparent);
    glUseProgram(state->screenProgram.Get());
    glUniform2f(state->screenUniforms.screenSize, static_cast<float>(w), static_cast<float>(h));
    glBindVertexArray(state->screenVao.Get());
    // Vertices and indices of all batches go up once; each batch then draws its own range of the
    // indices.
    Stream(GL_ARRAY_BUFFER, state->screenVertices.Get(), state->screenVertexCapacity,
           list.vertices.data(), list.vertices.size() * sizeof(ScreenVertex));
    Stream(GL_ELEMENT_ARRAY_BUFFER, state->screenIndices.Get(), state->screenIndexCapacity,
           list.indices.data(), list.indices.size() * sizeof(uint32_t));
    for (const ScreenBatch& b : list.batches) {
        // Skipped before the texture is bound, so an empty batch costs no state change or draw
        // call.
        if (b.indexCount == 0)
            continue;
        BindTexture(b.texture, *white);
        glUniform1f(state->screenUniforms.alphaMode,
                    b.mode == ScreenTextureMode::Alpha ? 1.0f : 0.0f);
        // The offset is in bytes: a batch whose firstIndex is 6 starts at byte 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       gl::Offset(b.firstIndex * sizeof(uint32_t)));
        CountDraw(b.indexCount / 3);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace engine
