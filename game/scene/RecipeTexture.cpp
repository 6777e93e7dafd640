/*
 * Maps each recipe kind to one generator call, passing the size as both width and height and only
 * those recipe fields which that pattern uses.
 */
#include "game/scene/RecipeTexture.h"

#include "engine/render/TextureFactory.h"

std::shared_ptr<engine::Texture> RecipeTexture::Build(const TextureRecipe& t) {
    using engine::TextureFactory;
    using K = TextureRecipe::Kind;
    switch (t.kind) {
        case K::Solid:
            return TextureFactory::Solid(t.size, t.size, t.a);
        case K::LinearGradient:
            return TextureFactory::LinearGradient(t.size, t.size, t.a, t.b, t.angle);
        case K::RadialGradient:
            return TextureFactory::RadialGradient(t.size, t.size, t.a, t.b);
        case K::Stripes:
            return TextureFactory::Stripes(t.size, t.size, t.a, t.b, t.count, t.angle, t.softness);
        case K::Noise:
            return TextureFactory::Noise(t.size, t.size, t.a, t.b, t.cells, t.octaves, t.seed);
        case K::Blobs:
            return TextureFactory::Blobs(t.size, t.size, t.a, t.colors, t.count, t.minRadius,
                                         t.maxRadius, t.seed);
        case K::Checker:
            return TextureFactory::Checker(t.size, t.size, t.a, t.b, t.cells);
    }
    // Reached only when the kind matches no case, for example after a cast from a bad number; the
    // result is a plain square in the first colour.
    return TextureFactory::Solid(t.size, t.size, t.a);
}
