/*
 * Computes images on the CPU by evaluating a colour function at each pixel centre. A generator
 * gets its texture from Make, which limits the sides and names the texture after the generator,
 * then passes Fill a function of (u, v). Noise and Blobs draw their random values before Fill
 * starts, so the pixel function only reads them. Generators that do not set wrap or filter leave
 * the Texture defaults, Repeat and Mipmapped.
 */
#include "engine/render/TextureFactory.h"

#include "engine/core/Log.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <random>

namespace engine {
namespace {

constexpr int kMaxSide = 4096;

int CheckSide(const char* generator, int side) {
    if (side < 1 || side > kMaxSide) {
        Log::Warningf("TextureFactory::{}: size {} is outside 1..{}; clamped", generator, side,
                      kMaxSide);
        return std::clamp(side, 1, kMaxSide);
    }
    return side;
}

std::shared_ptr<Texture> Make(const char* generator, int w, int h) {
    return std::make_shared<Texture>(CheckSide(generator, w), CheckSide(generator, h),
                                     TextureFormat::Rgba8, generator);
}

// Fills every pixel from f(u, v) with u, v at pixel centres in [0, 1].
template <typename F>
void Fill(Texture& t, F f) {
    // Row 0 is the bottom row, so v grows upwards. A texture 4 pixels wide is evaluated at u =
    // 0.125, 0.375, 0.625 and 0.875, never at exactly 0 or 1.
    for (int y = 0; y < t.Height(); ++y) {
        for (int x = 0; x < t.Width(); ++x) {
            t.SetPixel(x, y, f((x + 0.5f) / t.Width(), (y + 0.5f) / t.Height()));
        }
    }
}

float SmoothStep(float e0, float e1, float x) {
    // Equal or reversed edges give a hard step instead of a division by zero.
    if (e1 <= e0)
        return x < e0 ? 0.0f : 1.0f;
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// A portable generator: the same numbers from the same seed everywhere.
class Dice {
public:
    explicit Dice(uint32_t seed) : engine(seed) {}
    // Scales the raw 32-bit output directly, because the standard fixes the numbers of mt19937 but
    // not those of its distributions. The result can be exactly 1, as large outputs round up to
    // the divisor in float.
    float Unit() { return static_cast<float>(engine()) / 4294967295.0f; }
    float Range(float a, float b) { return a + (b - a) * Unit(); }

private:
    std::mt19937 engine;
};

}  // namespace

std::shared_ptr<Texture> TextureFactory::Solid(int width, int height, const glm::vec4& color) {
    auto t = Make("Solid", width, height);
    Fill(*t, [&](float, float) { return color; });
    return t;
}

std::shared_ptr<Texture> TextureFactory::LinearGradient(int width, int height,
                                                        const glm::vec4& from, const glm::vec4& to,
                                                        float angleDegrees) {
    auto t = Make("LinearGradient", width, height);
    t->wrap = TextureWrap::Clamp;
    float a = glm::radians(angleDegrees);
    glm::vec2 d(std::cos(a), std::sin(a));
    // Project the four corners to find the span of the gradient.
    float lo = std::min({0.0f, d.x, d.y, d.x + d.y}), hi = std::max({0.0f, d.x, d.y, d.x + d.y});
    Fill(*t, [&](float u, float v) {
        // At 180 degrees d is about (-1, 0), so lo is -1 and hi is 0, and u = 0.25 gives s = 0.75.
        // The span hi - lo equals |cos| + |sin|, which is at least 1, so the division is always
        // defined.
        float s = (glm::dot(glm::vec2(u, v), d) - lo) / (hi - lo);
        return glm::mix(from, to, std::clamp(s, 0.0f, 1.0f));
    });
    return t;
}

std::shared_ptr<Texture> TextureFactory::RadialGradient(int width, int height,
                                                        const glm::vec4& inner,
                                                        const glm::vec4& outer) {
    auto t = Make("RadialGradient", width, height);
    t->wrap = TextureWrap::Clamp;
    Fill(*t, [&](float u, float v) {
        // Doubling the distance puts 1 at the edge midpoints; a corner reaches about 1.41 and is
        // clamped to the outer colour. Distances are in uv units, so a texture that is not square
        // gets an ellipse.
        float r = glm::length(glm::vec2(u - 0.5f, v - 0.5f)) * 2.0f;
        return glm::mix(inner, outer, std::clamp(r, 0.0f, 1.0f));
    });
    return t;
}

std::shared_ptr<Texture> TextureFactory::Stripes(int width, int height, const glm::vec4& a,
                                                 const glm::vec4& b, int count, float angleDegrees,
                                                 float softness) {
    auto t = Make("Stripes", width, height);
    count = std::max(1, count);
    softness = std::clamp(softness, 0.0f, 1.0f);
    float ang = glm::radians(angleDegrees);
    glm::vec2 d(std::cos(ang), std::sin(ang));
    Fill(*t, [&](float u, float v) {
        float phase = glm::dot(glm::vec2(u, v), d) * count;
        // Using floor rather than a cast also keeps the phase in range when the angle makes the
        // dot product negative: -0.3 becomes 0.7.
        phase -= std::floor(phase);  // [0, 1): first half a, second half b
        // Distance to the nearest edge (at 0, 0.5 and 1), in stripe periods.
        float edge = std::min({phase, std::abs(phase - 0.5f), 1.0f - phase});
        // The distance to an edge is at most 0.25, in the middle of a stripe, so softness 1
        // spreads the blur over the whole stripe. The default 0.1 gives w = 0.025.
        float w = softness * 0.25f;
        float blend = w > 0 ? SmoothStep(0.0f, w, edge) : 1.0f;
        const glm::vec4& own = phase < 0.5f ? a : b;
        // At an edge both stripes reach the average of a and b, so the colour runs on without a
        // jump. With w = 0.025, a distance of 0.0125 is halfway from that average to the stripe's
        // own colour.
        return glm::mix((a + b) * 0.5f, own, blend);
    });
    return t;
}

std::shared_ptr<Texture> TextureFactory::Noise(int width, int height, const glm::vec4& a,
                                               const glm::vec4& b, int cells, int octaves,
                                               uint32_t seed) {
    auto t = Make("Noise", width, height);
    cells = std::clamp(cells, 1, 256);
    octaves = std::clamp(octaves, 1, 8);
    // One wrapped lattice per octave.
    std::vector<std::vector<float>> lattices;
    Dice dice(seed);
    for (int o = 0; o < octaves; ++o) {
        // The cell count doubles per octave: 4 cells give lattices of 4, 8 and 16 per side. They
        // are filled coarsest first, so asking for more octaves leaves the values of the earlier
        // ones unchanged for the same seed and cells.
        int n = cells << o;
        std::vector<float> l(static_cast<size_t>(n) * n);
        for (float& v : l)
            v = dice.Unit();
        lattices.push_back(std::move(l));
    }
    float totalWeight = 0;
    // Weights halve per octave, so three octaves total 1 + 0.5 + 0.25 = 1.75. Dividing the sum by
    // this total keeps the mix factor between 0 and 1.
    for (int o = 0; o < octaves; ++o)
        totalWeight += std::ldexp(1.0f, -o);
    Fill(*t, [&](float u, float v) {
        float sum = 0;
        for (int o = 0; o < octaves; ++o) {
            int n = cells << o;
            float fx = u * n, fy = v * n;
            int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
            float tx = fx - x0, ty = fy - y0;
            // Easing the fractions makes the slope zero at lattice points, which hides the creases
            // plain linear interpolation would show along cell borders.
            tx = tx * tx * (3 - 2 * tx);
            ty = ty * ty * (3 - 2 * ty);
            auto at = [&](int x, int y) {
                // Wrapping makes opposite edges share lattice values, which is what lets the image
                // tile: with n = 4, u = 0.95 gives fx = 3.8, and the right neighbour 4 wraps to
                // column 0.
                x = ((x % n) + n) % n;
                y = ((y % n) + n) % n;
                return lattices[static_cast<size_t>(o)][static_cast<size_t>(y) * n + x];
            };
            float bottom = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
            float top = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
            sum += (bottom + (top - bottom) * ty) * std::ldexp(1.0f, -o);
        }
        return glm::mix(a, b, sum / totalWeight);
    });
    return t;
}

std::shared_ptr<Texture> TextureFactory::Blobs(int width, int height, const glm::vec4& background,
                                               const std::vector<glm::vec4>& colors, int count,
                                               float minRadius, float maxRadius, uint32_t seed) {
    auto t = Make("Blobs", width, height);
    if (colors.empty() && count > 0) {
        Log::Warning("TextureFactory::Blobs: no blob colours given; background only");
        count = 0;
    }
    // A positive minimum radius keeps the two SmoothStep edges below apart, and raising maxRadius
    // to at least minRadius keeps the range in order.
    minRadius = std::max(0.001f, minRadius);
    maxRadius = std::max(minRadius, maxRadius);
    struct Blob {
        glm::vec2 centre;
        float radius;
        glm::vec4 color;
    };
    std::vector<Blob> blobs;
    Dice dice(seed);
    for (int i = 0; i < count; ++i) {
        glm::vec2 c(dice.Unit(), dice.Unit());
        float r = dice.Range(minRadius, maxRadius);
        // The modulo cannot divide by zero, because count was set to 0 above when the colour list
        // is empty.
        blobs.push_back({c, r, colors[static_cast<size_t>(i) % colors.size()]});
    }
    const float aspect = static_cast<float>(t->Height()) / t->Width();
    Fill(*t, [&](float u, float v) {
        glm::vec4 out = background;
        for (const Blob& blob : blobs) {
            // Nearest copy of the centre on the wrapped plane, distances in width units.
            glm::vec2 d(std::abs(u - blob.centre.x), std::abs(v - blob.centre.y));
            // A gap of 0.9 across the image is 0.1 across the wrapped edge, so a blob near one
            // side continues on the opposite one.
            d = glm::min(d, 1.0f - d);
            // Converts v to width units so that blobs stay round: in a 128x64 texture the aspect
            // is 0.5, and a v distance of 0.2 counts as 0.1.
            d.y *= aspect;
            // The blob is solid out to 70% of its radius, then fades to nothing at the full
            // radius. Later blobs are mixed over earlier ones.
            float k = 1.0f - SmoothStep(blob.radius * 0.7f, blob.radius, glm::length(d));
            out = glm::mix(out, blob.color, k * blob.color.a);
            // Mixing alone could lower the alpha where a translucent blob covers an opaque
            // background; the maximum prevents that.
            out.a = std::max(out.a, k * blob.color.a);
        }
        return out;
    });
    return t;
}

std::shared_ptr<Texture> TextureFactory::Checker(int width, int height, const glm::vec4& a,
                                                 const glm::vec4& b, int cells) {
    auto t = Make("Checker", width, height);
    cells = std::max(1, cells);
    // Nearest filtering keeps the borders between squares hard when the texture is magnified.
    t->filter = TextureFilter::Nearest;
    Fill(*t, [&](float u, float v) {
        // Since u and v stay below 1 the last index is cells - 1: for 8 pixels and 4 cells, x = 7
        // gives 0.9375 * 4 = 3.75, cell 3. The bottom-left square gets a.
        int cx = static_cast<int>(u * cells), cy = static_cast<int>(v * cells);
        return ((cx + cy) % 2 == 0) ? a : b;
    });
    return t;
}

}  // namespace engine
