/*
 * Builds a colour texture and a depth renderbuffer, joins them in a framebuffer and keeps the set
 * until another size is asked for. Prepare returns early when the current set fits; otherwise it
 * releases the old one first, and it stores the new width and height only once GL reports the
 * framebuffer complete. A failed build ends in the same empty state as Reset, so the next Prepare
 * tries again.
 */
#include "engine/render/SceneTarget.h"

#include "engine/core/Log.h"

namespace engine {

bool SceneTarget::Prepare(int w, int h) {
    if (framebuffer.Valid() && w == width && h == height)
        return true;
    Reset();
    color = gl::MakeTexture();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color.Get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has only level 0, while GL's default minifying filter expects mipmaps; without
    // this line it would be incomplete for sampling.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    depth = gl::MakeRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, depth.Get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    framebuffer = gl::MakeFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.Get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color.Get(), 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth.Get());
    // Must be read before framebuffer 0 is bound again, or the status would describe the default
    // framebuffer.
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

void SceneTarget::Reset() {
    framebuffer.Reset();
    color.Reset();
    depth.Reset();
    width = height = 0;
}

}  // namespace engine
