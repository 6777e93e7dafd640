// The renderer's GPU copies of meshes, textures and render targets, and reading pixels back.

#include "engine/core/Log.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/GpuTexture.h"
#include "engine/render/Mesh.h"
#include "engine/render/MipChain.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererState.h"

#include <algorithm>

namespace engine {

// Brings the GPU copies of meshes, textures and render targets up to date, and copies framebuffers
// back into CPU memory. Each copy hangs off its CPU object and is remade on demand: meshes and
// textures when their version no longer matches, render targets when their size differs.
// BindTexture goes through UploadTexture for ordinary textures but binds a render target's own
// colour texture, which PrepareTarget must have made first. Mesh and texture uploads are counted
// in the current frame's stats. These functions leave GL bindings changed, so drawing code has to
// bind what it needs afterwards.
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
        // Eight floats make 32 bytes per vertex: position at byte 0, normal at 12, uv at 24. The
        // interleaving loop below must keep this order.
        const GLsizei stride = 8 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, gl::Offset(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, gl::Offset(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, gl::Offset(6 * sizeof(float)));
        for (GLuint c = 0; c < 4; ++c) {
            glEnableVertexAttribArray(GpuMesh::kInstanceAttribute + c);
            // A divisor of 1 advances these four attributes once per instance instead of once per
            // vertex. Only the enable flags and divisors are set here, not the pointers.
            glVertexAttribDivisor(GpuMesh::kInstanceAttribute + c, 1);
        }
        // The index buffer binding is stored in the vertex array, so this has to happen while the
        // array is bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices.Get());
    }
    const MeshData& d = mesh.Data();
    std::vector<float> interleaved;
    interleaved.reserve(d.positions.size() * 8);
    for (size_t i = 0; i < d.positions.size(); ++i) {
        // Normals and uvs are indexed by the position count, so both arrays must be at least as
        // long as the positions.
        interleaved.insert(interleaved.end(),
                           {d.positions[i].x, d.positions[i].y, d.positions[i].z, d.normals[i].x,
                            d.normals[i].y, d.normals[i].z, d.uvs[i].x, d.uvs[i].y});
    }
    // Bound before the index buffer, because binding GL_ELEMENT_ARRAY_BUFFER would otherwise
    // replace the index buffer of whichever vertex array was bound last.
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
    // Storage is allocated anew only for a first upload or a changed size; otherwise the pixels
    // are overwritten in place.
    bool fresh = !g.texture.Valid() || g.width != t.Width() || g.height != t.Height();
    if (!g.texture.Valid())
        g.texture = gl::MakeTexture();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g.texture.Get());
    // Rows are tightly packed. With GL's default alignment of 4, an R8 texture 5 pixels wide would
    // be read as 8 bytes per row, skewing the image and running past the data.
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
    // Magnification has no mipmap modes, so Mipmapped falls back to GL_LINEAR here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                    t.filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR);
    GLint wrap = t.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (mip) {
        // Levels made on the CPU: see MipChain.
        const int channels = red ? 1 : 4;
        std::vector<uint8_t>& level = state->mipLevel;
        std::vector<uint8_t>& below = state->mipBelow;
        // Works on a copy, since the swap below would otherwise disturb the texture's own pixels.
        level.assign(t.Pixels().begin(), t.Pixels().end());
        int w = t.Width(), h = t.Height();
        // Runs until both sides are 1, because a mipmapped filter needs the complete chain. An 8x2
        // texture gets levels of 4x1, 2x1 and 1x1.
        for (GLint n = 1; w > 1 || h > 1; ++n) {
            // Takes the size of the source level, so w and h are halved only afterwards.
            MipChain::Next(level.data(), w, h, channels, below);
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            glTexImage2D(GL_TEXTURE_2D, n, red ? GL_R8 : GL_RGBA8, w, h, 0, format,
                         GL_UNSIGNED_BYTE, below.data());
            // The level just uploaded becomes the source of the next one, and both buffers keep
            // their memory for reuse.
            level.swap(below);
        }
    }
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
    // A null pointer allocates storage without filling it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, target.Width(), target.Height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    const bool mip = target.filter == TextureFilter::Mipmapped;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mip ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Allocates the lower levels; without them the mipmapped filter would leave the texture
    // incomplete for sampling.
    if (mip)
        glGenerateMipmap(GL_TEXTURE_2D);
    g.depth = gl::MakeRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, g.depth.Get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, target.Width(), target.Height());
    g.framebuffer = gl::MakeFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, g.framebuffer.Get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.texture.Get(), 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth.Get());
    // The check applies to the bound framebuffer, so it comes before the unbinding.
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Errorf("Renderer: render texture '{}' ({}x{}) is incomplete (0x{:x}); not drawn",
                    target.name, target.Width(), target.Height(), status);
        // Dropping the framebuffer makes the next call try again and makes ReadPixels report that
        // there is nothing to read.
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
    // A render target's image exists only on the GPU, so it must not go through UploadTexture.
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
    // Needed even after UploadTexture, which returns without binding when the copy is already
    // current.
    glBindTexture(GL_TEXTURE_2D, use.Gpu()->texture.Get());
}

std::vector<uint8_t> Renderer::ReadScreen(int width, int height) {
    // Negative sizes count as 0 and give an empty result. The cast comes first so that the product
    // is computed in size_t. When the renderer is not ready, the full-size buffer comes back
    // filled with zeros.
    std::vector<uint8_t> pixels(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0) * 4);
    if (!ready || pixels.empty())
        return pixels;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Keeps rows unpadded to match the buffer: at an alignment of 8, a row 3 pixels wide would
    // take 16 bytes instead of 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

std::shared_ptr<Texture> Renderer::ReadPixels(RenderTexture& target) {
    if (!ready)
        return nullptr;
    // Uses Gpu() rather than PrepareTarget, so reading never creates a framebuffer with undefined
    // contents.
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
