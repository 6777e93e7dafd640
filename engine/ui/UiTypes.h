#pragma once
// Small value types of the UI: rectangles and text alignment.

#include <glm/glm.hpp>

namespace engine {

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    glm::vec2 Min() const { return {x, y}; }
    glm::vec2 Max() const { return {x + width, y + height}; }
    glm::vec2 Center() const { return {x + width / 2, y + height / 2}; }
    bool Contains(glm::vec2 p) const {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
};

// Where text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// 0 left / top, 1 centre, 2 right / bottom.
inline int HorizontalPart(TextAnchor a) {
    return static_cast<int>(a) % 3;
}
inline int VerticalPart(TextAnchor a) {
    return static_cast<int>(a) / 3;
}

}  // namespace engine
