#include "engine/render/SceneTarget.h"

#include "engine/core/Log.h"

namespace engine {

bool SceneTarget::Prepare(int w, int h) {
    if (framebuffer.Valid() && w == width && h == height)
        return true;
    Reset();
    color = gl::MakeRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, color.Get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    depth = gl::MakeRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, depth.Get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    framebuffer = gl::MakeFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.Get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color.Get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth.Get());
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Errorf("Renderer: the scene framebuffer ({}x{}) is incomplete (0x{:x}); drawing at "
                    "full resolution",
                    w, h, status);
        Reset();
        return false;
    }
    width = w;
    height = h;
    return true;
}

void SceneTarget::Present(int screenWidth, int screenHeight) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer.Get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, screenWidth, screenHeight, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneTarget::Reset() {
    framebuffer.Reset();
    color.Reset();
    depth.Reset();
    width = height = 0;
}

}  // namespace engine
