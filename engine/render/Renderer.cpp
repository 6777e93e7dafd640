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
#include "engine/render/RenderScene.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shaders.h"
#include "engine/render/TextureFactory.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>

namespace engine {
namespace {

constexpr GLuint kInstanceAttribute = 3;  // attributes 3..6: the model matrix's columns

const void* Offset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

// Grows (or orphans) a streaming buffer and fills its start with `bytes` of `data`.
void Stream(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
    glBindBuffer(target, buffer);
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity * 2);
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    } else {
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0)
        glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

void SetBlend(RenderMode mode) {
    if (mode == RenderMode::Additive) {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else {
        // Alpha accumulates towards opaque so the framebuffer (and a screenshot) stays opaque.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
}

}  // namespace

Renderer::Renderer(Engine& e) : engine(e) {
    Start();
}

bool Renderer::Start() {
    if (ready)
        return true;
    if (!GraphicsContext::Active()) {
        Log::Error("Renderer: no GL context is current; nothing will be drawn");
        return false;
    }
    meshProgram = shaders::Build("mesh", shaders::kMeshVertex, shaders::kMeshFragment);
    particleProgram =
        shaders::Build("particle", shaders::kParticleVertex, shaders::kParticleFragment);
    screenProgram = shaders::Build("screen", shaders::kScreenVertex, shaders::kScreenFragment);
    if (!meshProgram.Valid() || !particleProgram.Valid() || !screenProgram.Valid()) {
        Log::Error("Renderer: shaders did not build; nothing will be drawn");
        Shutdown();
        return false;
    }
    auto loc = [](const gl::Program& p, const char* name) {
        return glGetUniformLocation(p.Get(), name);
    };
    GLuint mp = meshProgram.Get();
    meshUniforms = {loc(meshProgram, "uViewProjection"),
                    loc(meshProgram, "uUvTransform"),
                    loc(meshProgram, "uTexture"),
                    loc(meshProgram, "uColor"),
                    loc(meshProgram, "uEmission"),
                    loc(meshProgram, "uLightDirection"),
                    loc(meshProgram, "uLightColor"),
                    loc(meshProgram, "uAmbient"),
                    loc(meshProgram, "uLit"),
                    loc(meshProgram, "uCameraPosition"),
                    loc(meshProgram, "uFog"),
                    loc(meshProgram, "uFogColor")};
    particleUniforms = {loc(particleProgram, "uViewProjection"),
                        loc(particleProgram, "uCameraRight"), loc(particleProgram, "uCameraUp"),
                        loc(particleProgram, "uTexture"), loc(particleProgram, "uTint")};
    screenUniforms = {loc(screenProgram, "uScreenSize"), loc(screenProgram, "uTexture"),
                      loc(screenProgram, "uAlphaMode")};
    glUseProgram(mp);
    glUniform1i(meshUniforms.texture, 0);
    glUseProgram(particleProgram.Get());
    glUniform1i(particleUniforms.texture, 0);
    glUseProgram(screenProgram.Get());
    glUniform1i(screenUniforms.texture, 0);

    instanceBuffer = gl::MakeBuffer();

    // Particles: a unit quad as a strip, instanced.
    particleVao = gl::MakeVertexArray();
    particleCorners = gl::MakeBuffer();
    particleInstances = gl::MakeBuffer();
    glBindVertexArray(particleVao.Get());
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glBindBuffer(GL_ARRAY_BUFFER, particleCorners.Get());
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    for (GLuint a = 1; a <= 3; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }

    // Overlay: interleaved screen vertices and 32-bit indices.
    screenVao = gl::MakeVertexArray();
    screenVertices = gl::MakeBuffer();
    screenIndices = gl::MakeBuffer();
    glBindVertexArray(screenVao.Get());
    glBindBuffer(GL_ARRAY_BUFFER, screenVertices.Get());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, screenIndices.Get());
    const GLsizei stride = sizeof(ScreenVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          Offset(offsetof(ScreenVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(ScreenVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          Offset(offsetof(ScreenVertex, color)));
    glBindVertexArray(0);

    white = std::make_unique<Texture>(1, 1, TextureFormat::Rgba8, "white");
    white->SetPixel(0, 0, glm::vec4(1.0f));
    white->filter = TextureFilter::Nearest;
    particleDot = std::make_unique<Texture>(32, 32, TextureFormat::Rgba8, "particle dot");
    {
        auto dot = TextureFactory::RadialGradient(32, 32, glm::vec4(1.0f), glm::vec4(1, 1, 1, 0));
        particleDot->MutablePixels() = dot->Pixels();
        particleDot->wrap = TextureWrap::Clamp;
    }

    glFrontFace(GL_CW);  // the left-handed view: front faces are clockwise on screen
    glCullFace(GL_BACK);
    glDepthFunc(GL_LEQUAL);
    engine.AddSystem(this);
    ready = true;
    Log::Infof("Renderer: {} | {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
               reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

Renderer::~Renderer() {
    Shutdown();
}

void Renderer::Shutdown() {
    if (ready)
        engine.RemoveSystem(this);
    ready = false;
    meshProgram.Reset();
    particleProgram.Reset();
    screenProgram.Reset();
    instanceBuffer.Reset();
    particleVao.Reset();
    particleCorners.Reset();
    particleInstances.Reset();
    screenVao.Reset();
    screenVertices.Reset();
    screenIndices.Reset();
    instanceCapacity = particleCapacity = screenVertexCapacity = screenIndexCapacity = 0;
    white.reset();
    particleDot.reset();
}

// ---- frame ----

void Renderer::Render() {
    if (!ready)
        return;
    current = {};
    inFrame = true;
    const auto& cameras = RenderScene::Of(engine).cameras.Items();
    cameraOrder.assign(cameras.begin(), cameras.end());
    std::sort(cameraOrder.begin(), cameraOrder.end(), [](const Camera* a, const Camera* b) {
        bool at = a->targetTexture != nullptr, bt = b->targetTexture != nullptr;
        if (at != bt)
            return at;
        if (a->depth != b->depth)
            return a->depth < b->depth;
        return a->Serial() < b->Serial();
    });
    bool screenCamera = std::any_of(cameraOrder.begin(), cameraOrder.end(),
                                    [](const Camera* c) { return !c->targetTexture; });
    if (!screenCamera) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, Screen::Width(), Screen::Height());
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* c : cameraOrder)
        DrawCamera(*c);
}

void Renderer::AfterGui() {
    if (!ready)
        return;
    overlay.Clear();
    const int w = Screen::Width(), h = Screen::Height();
    for (OverlaySource* source : RenderScene::Of(engine).Overlays()) {
        source->AppendOverlay(overlay, w, h);
    }
    DrawOverlay(overlay, w, h);
    last = current;
    inFrame = false;
}

void Renderer::RenderCamera(Camera& camera) {
    if (!ready)
        return;
    DrawCamera(camera);
}

void Renderer::DrawCamera(Camera& camera) {
    RenderTexture* target = camera.targetTexture.get();
    int w = Screen::Width(), h = Screen::Height();
    if (target) {
        if (!PrepareTarget(*target))
            return;
        glBindFramebuffer(GL_FRAMEBUFFER, target->Gpu()->framebuffer.Get());
        w = target->Width();
        h = target->Height();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, w, h);
    glDepthMask(GL_TRUE);
    switch (camera.clearFlags) {
        case CameraClear::SolidColor: {
            const glm::vec4& c = camera.backgroundColor;
            glClearColor(c.r, c.g, c.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClear::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::Nothing:
            break;
    }

    const RenderScene& scene = RenderScene::Of(engine);
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    drawList.Build(scene, camera, aspect);
    current.culled += static_cast<uint32_t>(drawList.culled);
    Stream(GL_ARRAY_BUFFER, instanceBuffer.Get(), instanceCapacity, drawList.instances.data(),
           drawList.instances.size() * sizeof(glm::mat4));
    if (!drawList.particles.empty()) {
        Stream(GL_ARRAY_BUFFER, particleInstances.Get(), particleCapacity,
               drawList.particles.data(), drawList.particles.size() * sizeof(ParticleInstance));
    }

    const glm::mat4 viewProjection = camera.ProjectionMatrix(aspect) * camera.ViewMatrix();
    const glm::vec3 eye = camera.GetTransform().Position();
    glUseProgram(meshProgram.Get());
    glUniformMatrix4fv(meshUniforms.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    const Light* light = Light::Main();
    glm::vec3 lightDir = light ? light->Direction() : glm::vec3(0, -1, 0);
    glm::vec3 lightColor = light ? light->color * light->intensity : glm::vec3(0.0f);
    glUniform3fv(meshUniforms.lightDirection, 1, glm::value_ptr(lightDir));
    glUniform3fv(meshUniforms.lightColor, 1, glm::value_ptr(lightColor));
    glUniform3fv(meshUniforms.ambient, 1, glm::value_ptr(scene.ambientLight));
    glUniform3fv(meshUniforms.cameraPosition, 1, glm::value_ptr(eye));
    glUniform3f(meshUniforms.fog, scene.fogStart, scene.fogEnd, scene.fog ? 1.0f : 0.0f);
    glUniform3fv(meshUniforms.fogColor, 1, glm::value_ptr(scene.fogColor));

    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    DrawMeshBatches(drawList.opaque, 0, drawList.opaque.size());

    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    for (const BlendedDraw& step : drawList.blended) {
        if (step.particles) {
            DrawParticleBatch(drawList.particleBatches[step.index], camera);
        } else {
            glUseProgram(meshProgram.Get());
            DrawMeshBatches(drawList.transparent, step.index, 1);
        }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);

    if (target) {
        if (target->filter == TextureFilter::Mipmapped) {
            glBindTexture(GL_TEXTURE_2D, target->Gpu()->texture.Get());
            glGenerateMipmap(GL_TEXTURE_2D);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

void Renderer::DrawMeshBatches(const std::vector<MeshBatch>& batches, size_t index, size_t count) {
    const Material* bound = nullptr;
    for (size_t i = index; i < index + count; ++i) {
        const MeshBatch& b = batches[i];
        if (!UploadMesh(*b.mesh))
            continue;
        if (b.material != bound) {
            BindMaterial(*b.material);
            bound = b.material;
        }
        const GpuMesh& g = *b.mesh->Gpu();
        glBindVertexArray(g.vao.Get());
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer.Get());
        for (GLuint c = 0; c < 4; ++c) {
            glVertexAttribPointer(
                kInstanceAttribute + c, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                Offset(b.firstInstance * sizeof(glm::mat4) + c * sizeof(glm::vec4)));
        }
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.instanceCount));
        CountDraw(static_cast<uint32_t>(b.mesh->TriangleCount()) * b.instanceCount);
        current.instances += b.instanceCount;
    }
}

void Renderer::BindMaterial(const Material& m) {
    glUniform4fv(meshUniforms.color, 1, glm::value_ptr(m.color));
    glUniform3fv(meshUniforms.emission, 1, glm::value_ptr(m.emission));
    glUniform4f(meshUniforms.uvTransform, m.mainTextureScale.x, m.mainTextureScale.y,
                m.mainTextureOffset.x, m.mainTextureOffset.y);
    glUniform1f(meshUniforms.lit, m.lit ? 1.0f : 0.0f);
    BindTexture(m.mainTexture.get(), *white);
    if (m.twoSided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
    }
    if (m.depthOffset != 0) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-m.depthOffset, -m.depthOffset);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    if (m.IsTransparent())
        SetBlend(m.renderMode);
}

void Renderer::DrawParticleBatch(const ParticleBatch& batch, const Camera& camera) {
    glUseProgram(particleProgram.Get());
    const glm::mat4 viewProjection = camera.ViewProjection();
    glUniformMatrix4fv(particleUniforms.viewProjection, 1, GL_FALSE,
                       glm::value_ptr(viewProjection));
    glm::vec3 right = camera.GetTransform().Right(), up = camera.GetTransform().Up();
    glUniform3fv(particleUniforms.cameraRight, 1, glm::value_ptr(right));
    glUniform3fv(particleUniforms.cameraUp, 1, glm::value_ptr(up));
    const Material* m = batch.material;
    glm::vec4 tint = m ? m->color : glm::vec4(1.0f);
    glUniform4fv(particleUniforms.tint, 1, glm::value_ptr(tint));
    BindTexture(m && m->mainTexture ? m->mainTexture.get() : particleDot.get(), *white);
    SetBlend(m ? (m->renderMode == RenderMode::Opaque ? RenderMode::Transparent : m->renderMode)
               : RenderMode::Additive);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);

    glBindVertexArray(particleVao.Get());
    glBindBuffer(GL_ARRAY_BUFFER, particleInstances.Get());
    const GLsizei stride = sizeof(ParticleInstance);
    size_t base = batch.firstInstance * sizeof(ParticleInstance);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                          Offset(base + offsetof(ParticleInstance, centerSize)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          Offset(base + offsetof(ParticleInstance, color)));
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          Offset(base + offsetof(ParticleInstance, rotation)));
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(batch.instanceCount));
    CountDraw(2 * batch.instanceCount);
    current.particles += batch.instanceCount;
}

void Renderer::DrawOverlay(const ScreenDrawList& list, int w, int h) {
    if (list.batches.empty())
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_BLEND);
    SetBlend(RenderMode::Transparent);
    glUseProgram(screenProgram.Get());
    glUniform2f(screenUniforms.screenSize, static_cast<float>(w), static_cast<float>(h));
    glBindVertexArray(screenVao.Get());
    Stream(GL_ARRAY_BUFFER, screenVertices.Get(), screenVertexCapacity, list.vertices.data(),
           list.vertices.size() * sizeof(ScreenVertex));
    Stream(GL_ELEMENT_ARRAY_BUFFER, screenIndices.Get(), screenIndexCapacity, list.indices.data(),
           list.indices.size() * sizeof(uint32_t));
    for (const ScreenBatch& b : list.batches) {
        if (b.indexCount == 0)
            continue;
        BindTexture(b.texture, *white);
        glUniform1f(screenUniforms.alphaMode, b.mode == ScreenTextureMode::Alpha ? 1.0f : 0.0f);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       Offset(b.firstIndex * sizeof(uint32_t)));
        CountDraw(b.indexCount / 3);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

// ---- resources ----

bool Renderer::UploadMesh(const Mesh& mesh) {
    GpuMesh& g = mesh.EnsureGpu();
    if (g.Current(mesh.Version()))
        return true;
    if (!g.vao.Valid()) {
        g.vao = gl::MakeVertexArray();
        g.vertices = gl::MakeBuffer();
        g.indices = gl::MakeBuffer();
        glBindVertexArray(g.vao.Get());
        glBindBuffer(GL_ARRAY_BUFFER, g.vertices.Get());
        const GLsizei stride = 8 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, Offset(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, Offset(6 * sizeof(float)));
        for (GLuint c = 0; c < 4; ++c) {
            glEnableVertexAttribArray(kInstanceAttribute + c);
            glVertexAttribDivisor(kInstanceAttribute + c, 1);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices.Get());
    }
    const MeshData& d = mesh.Data();
    std::vector<float> interleaved;
    interleaved.reserve(d.positions.size() * 8);
    for (size_t i = 0; i < d.positions.size(); ++i) {
        interleaved.insert(interleaved.end(),
                           {d.positions[i].x, d.positions[i].y, d.positions[i].z, d.normals[i].x,
                            d.normals[i].y, d.normals[i].z, d.uvs[i].x, d.uvs[i].y});
    }
    glBindVertexArray(g.vao.Get());
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices.Get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                 interleaved.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices.Get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(d.indices.size() * sizeof(uint32_t)), d.indices.data(),
                 GL_STATIC_DRAW);
    g.indexCount = static_cast<GLsizei>(d.indices.size());
    g.version = mesh.Version();
    ++current.meshUploads;
    return g.indexCount > 0;
}

bool Renderer::UploadTexture(const Texture& t) {
    GpuTexture& g = t.EnsureGpu();
    if (g.texture.Valid() && g.version == t.Version())
        return true;
    bool fresh = !g.texture.Valid() || g.width != t.Width() || g.height != t.Height();
    if (!g.texture.Valid())
        g.texture = gl::MakeTexture();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g.texture.Get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool red = t.Format() == TextureFormat::R8;
    const GLenum format = red ? GL_RED : GL_RGBA;
    if (fresh) {
        glTexImage2D(GL_TEXTURE_2D, 0, red ? GL_R8 : GL_RGBA8, t.Width(), t.Height(), 0, format,
                     GL_UNSIGNED_BYTE, t.Pixels().data());
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.Width(), t.Height(), format, GL_UNSIGNED_BYTE,
                        t.Pixels().data());
    }
    const bool mip = t.filter == TextureFilter::Mipmapped;
    GLint minFilter = t.filter == TextureFilter::Nearest ? GL_NEAREST
                      : mip                              ? GL_LINEAR_MIPMAP_LINEAR
                                                         : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                    t.filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR);
    GLint wrap = t.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (mip)
        glGenerateMipmap(GL_TEXTURE_2D);
    g.width = t.Width();
    g.height = t.Height();
    g.version = t.Version();
    ++current.textureUploads;
    return true;
}

bool Renderer::PrepareTarget(RenderTexture& target) {
    GpuTexture& g = target.EnsureGpu();
    if (g.framebuffer.Valid() && g.width == target.Width() && g.height == target.Height()) {
        return true;
    }
    g.texture = gl::MakeTexture();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g.texture.Get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, target.Width(), target.Height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    const bool mip = target.filter == TextureFilter::Mipmapped;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mip ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (mip)
        glGenerateMipmap(GL_TEXTURE_2D);
    g.depth = gl::MakeRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, g.depth.Get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, target.Width(), target.Height());
    g.framebuffer = gl::MakeFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, g.framebuffer.Get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.texture.Get(), 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth.Get());
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Errorf("Renderer: render texture '{}' ({}x{}) is incomplete (0x{:x}); not drawn",
                    target.name, target.Width(), target.Height(), status);
        g.framebuffer.Reset();
        return false;
    }
    g.width = target.Width();
    g.height = target.Height();
    g.version = target.Version();
    return true;
}

void Renderer::BindTexture(const Texture* t, const Texture& fallback) {
    glActiveTexture(GL_TEXTURE0);
    if (t && t->IsRenderTarget()) {
        const GpuTexture* g = t->Gpu();
        if (g && g->texture.Valid()) {
            glBindTexture(GL_TEXTURE_2D, g->texture.Get());
            return;
        }
        t = nullptr;  // never drawn into yet
    }
    const Texture& use = t ? *t : fallback;
    UploadTexture(use);
    glBindTexture(GL_TEXTURE_2D, use.Gpu()->texture.Get());
}

std::vector<uint8_t> Renderer::ReadScreen(int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0) * 4);
    if (!ready || pixels.empty())
        return pixels;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

std::shared_ptr<Texture> Renderer::ReadPixels(RenderTexture& target) {
    if (!ready)
        return nullptr;
    const GpuTexture* g = target.Gpu();
    if (!g || !g->framebuffer.Valid()) {
        Log::Errorf("Renderer: render texture '{}' was never drawn into; nothing to read",
                    target.name);
        return nullptr;
    }
    auto out = std::make_shared<Texture>(target.Width(), target.Height(), TextureFormat::Rgba8,
                                         target.name);
    glBindFramebuffer(GL_FRAMEBUFFER, g->framebuffer.Get());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, target.Width(), target.Height(), GL_RGBA, GL_UNSIGNED_BYTE,
                 out->MutablePixels().data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return out;
}

}  // namespace engine
