#pragma once
// An RGB canvas for the inspection plots, with rectangles, blended pixels and small text.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sfxgen {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

class Image {
public:
    Image(int width, int height, Rgb background);

    int Width() const { return width_; }
    int Height() const { return height_; }

    void Set(int x, int y, Rgb c);
    // Mixes `c` over the pixel with opacity `alpha` (0..1).
    void Blend(int x, int y, Rgb c, double alpha);
    void FillRect(int x, int y, int w, int h, Rgb c);
    // Text with its top-left corner at (x, y), each font pixel drawn as scale x scale.
    void Text(int x, int y, const std::string& text, Rgb c, int scale);
    // Width in pixels of `text` drawn at `scale`.
    static int TextWidth(const std::string& text, int scale);

    // Throws std::runtime_error naming the path when the file cannot be written.
    void WritePng(const std::filesystem::path& path) const;

private:
    int width_, height_;
    std::vector<std::uint8_t> pixels_;  // rows top to bottom, 3 bytes per pixel
};

}  // namespace sfxgen
