#pragma once
// The screen (window drawable or scripted size) in pixels, as input and layout see it.

namespace engine {

class Screen {
public:
    static int Width();
    static int Height();
    static void SetSize(int width, int height);
};

}  // namespace engine
