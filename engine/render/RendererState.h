#pragma once
// The renderer's GL objects and per-frame lists (internal to the renderer): kept out of
// Renderer.h so that no GL type reaches the renderer's users. Made with the renderer and
// emptied by Renderer::Shutdown().

#include "engine/render/DrawList.h"
#include "engine/render/GlObjects.h"
#include "engine/render/SceneTarget.h"
#include "engine/render/ScreenDrawList.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Camera;

struct RendererState {
    gl::Program meshProgram;
    gl::Program particleProgram;
    gl::Program screenProgram;
    struct {
        GLint viewProjection, uvTransform, texture, color, emission, lightDirection, lightColor,
            ambient, lit, cameraPosition, fog, fogColor, rim;
    } meshUniforms{};
    struct {
        GLint viewProjection, cameraRight, cameraUp, texture, tint;
    } particleUniforms{};
    struct {
        GLint screenSize, texture, alphaMode;
    } screenUniforms{};

    gl::Buffer instanceBuffer;
    size_t instanceCapacity = 0;  // bytes
    gl::VertexArray particleVao;
    gl::Buffer particleCorners;
    gl::Buffer particleInstances;
    size_t particleCapacity = 0;  // bytes
    gl::VertexArray screenVao;
    gl::Buffer screenVertices;
    gl::Buffer screenIndices;
    size_t screenVertexCapacity = 0;
    size_t screenIndexCapacity = 0;

    SceneTarget sceneTarget;  // the screen cameras' framebuffer below full resolution

    std::vector<uint8_t> mipLevel;  // scratch of the CPU mipmaps (MipChain)
    std::vector<uint8_t> mipBelow;

    DrawList drawList;
    ScreenDrawList overlay;
    std::vector<Camera*> cameraOrder;
};

}  // namespace engine
