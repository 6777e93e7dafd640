#pragma once
// Internal: the off-screen framebuffer the screen cameras draw into when the 3D scene is drawn
// below the window's resolution (Renderer::SetRenderScale). Present() stretches the picture
// onto the window's framebuffer with a linear filter; the overlays then draw on top at full
// resolution, so text and icons stay sharp while the scene costs a fraction of the pixels.

#include "engine/render/GlObjects.h"

namespace engine {

class SceneTarget {
public:
    // Makes (or keeps) a colour and depth framebuffer of width × height pixels; false when
    // GL refuses it (the caller then draws straight to the screen).
    bool Prepare(int width, int height);
    GLuint Framebuffer() const { return framebuffer.Get(); }
    int Width() const { return width; }
    int Height() const { return height; }
    // Copies the picture onto the default framebuffer, stretched to screenWidth × screenHeight.
    void Present(int screenWidth, int screenHeight) const;
    void Reset();

private:
    gl::Framebuffer framebuffer;
    gl::Renderbuffer color;
    gl::Renderbuffer depth;
    int width = 0;
    int height = 0;
};

}  // namespace engine
