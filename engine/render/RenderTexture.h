#pragma once
// A texture a camera draws into (skin icons, mirrors). Usable as a material's main texture or
// a sprite once drawn. Its GPU image (colour plus a depth buffer) is made by the renderer on
// first use; it has no CPU pixels (read them back with Renderer::ReadPixels).

#include "engine/render/Texture.h"

namespace engine {

class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, std::string name = {});
    bool IsRenderTarget() const override { return true; }
};

}  // namespace engine
