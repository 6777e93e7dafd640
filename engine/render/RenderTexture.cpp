/*
 * Makes a texture and frees its CPU pixels; clearing alone would keep the memory allocated.
 */
#include "engine/render/RenderTexture.h"

namespace engine {

RenderTexture::RenderTexture(int w, int h, std::string textureName)
    : Texture(w, h, TextureFormat::Rgba8, std::move(textureName)) {
    pixels.clear();
    pixels.shrink_to_fit();
    filter = TextureFilter::Linear;
    wrap = TextureWrap::Clamp;
}

}  // namespace engine
