#pragma once
// Internal: the off-screen framebuffer the screen cameras draw into when the 3D scene is drawn
// below the window's resolution (Renderer::SetRenderScale). Its colour is a texture that the
// renderer stretches onto the window as one quad with a linear filter, through the overlay's
// own program (a framebuffer blit would make a software driver compile blit shaders of its own
// in the first frame); the overlays then draw on top at full resolution, so text and icons
// stay sharp while the scene costs a fraction of the pixels.

#include "engine/render/GlObjects.h"

namespace engine {

class SceneTarget {
public:
    // Makes (or keeps) a colour and depth framebuffer of width × height pixels; false when
    // GL refuses it (the caller then draws straight to the screen).
    bool Prepare(int width, int height);
    GLuint Framebuffer() const { return framebuffer.Get(); }
    GLuint ColorTexture() const { return color.Get(); }
    int Width() const { return width; }
    int Height() const { return height; }
    void Reset();

private:
    gl::Framebuffer framebuffer;
    gl::TextureName color;
    gl::Renderbuffer depth;
    int width = 0;
    int height = 0;
};

}  // namespace engine
