/*
 * Draws into a byte array of RGB pixels and saves it as a PNG. Rectangles and text end up in Set,
 * which drops pixels outside the canvas, as Blend does, so callers may draw across the edges. Text
 * is built from the quads of stb_easy_font, each painted as a filled rectangle.
 */
#include "tools/sfxgen/Image.h"

#include <stb_easy_font.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace sfxgen {

Image::Image(int width, int height, Rgb background)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 3) {
    FillRect(0, 0, width, height, background);
}

void Image::Set(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    std::uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 3];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
}

void Image::Blend(int x, int y, Rgb c, double alpha) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    std::uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 3];
    const std::uint8_t src[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i) {
        // With alpha in 0..1 the result stays between the two colours and so fits a byte: 100
        // towards 200 at 0.25 gives 125.
        p[i] = static_cast<std::uint8_t>(std::lround(p[i] + (src[i] - p[i]) * alpha));
    }
}

void Image::FillRect(int x, int y, int w, int h, Rgb c) {
    // Clipping the loop bounds first avoids walking over off-canvas pixels. A zero or negative
    // size draws nothing.
    for (int yy = std::max(y, 0); yy < std::min(y + h, height_); ++yy) {
        for (int xx = std::max(x, 0); xx < std::min(x + w, width_); ++xx) {
            Set(xx, yy, c);
        }
    }
}

void Image::Text(int x, int y, const std::string& text, Rgb c, int scale) {
    // stb_easy_font emits axis-aligned quads of 4 vertices (x, y, z, rgba: 16 bytes each).
    struct Vertex {
        float x, y, z;
        unsigned char rgba[4];
    };
    // Room for 64 quads per character. The max keeps the buffer from being empty when the text is.
    std::vector<Vertex> quads(4 * 64 * std::max<size_t>(text.size(), 1));
    // stb_easy_font_print takes a non-const char pointer, hence the copy.
    std::string copy = text;
    const int count = stb_easy_font_print(0, 0, copy.data(), nullptr, quads.data(),
                                          static_cast<int>(quads.size() * sizeof(Vertex)));
    for (int q = 0; q < count; ++q) {
        const Vertex* v = &quads[static_cast<size_t>(q) * 4];
        // Vertices 0 and 2 are opposite corners. They are rounded to whole font pixels before
        // scaling, so neighbouring quads still meet without gaps.
        const int x0 = static_cast<int>(std::lround(v[0].x)),
                  y0 = static_cast<int>(std::lround(v[0].y));
        const int x1 = static_cast<int>(std::lround(v[2].x)),
                  y1 = static_cast<int>(std::lround(v[2].y));
        FillRect(x + x0 * scale, y + y0 * scale, (x1 - x0) * scale, (y1 - y0) * scale, c);
    }
}

int Image::TextWidth(const std::string& text, int scale) {
    std::string copy = text;
    return stb_easy_font_width(copy.data()) * scale;
}

void Image::WritePng(const std::filesystem::path& path) const {
    if (!stbi_write_png(path.string().c_str(), width_, height_, 3, pixels_.data(), width_ * 3)) {
        throw std::runtime_error(path.string() + ": cannot write the PNG");
    }
}

}  // namespace sfxgen
