#pragma once
// Values of a particle system that vary: a random range, a curve over a particle's life and a
// colour gradient over its life. Life runs from 0 (birth) to 1 (death).

#include <glm/glm.hpp>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace engine {

// A value picked uniformly in [min, max] per particle.
struct MinMax {
    MinMax(float value = 0.0f) : min(value), max(value) {}
    MinMax(float min, float max) : min(min), max(max) {}
    float min;
    float max;
    float Lerp(float t) const { return min + (max - min) * t; }
};

// Piecewise-linear keys (time in [0, 1], value); constant 1 without keys.
struct FloatCurve {
    struct Key {
        float time;
        float value;
    };
    FloatCurve() = default;
    FloatCurve(std::initializer_list<Key> k) : keys(k) { Sort(); }
    static FloatCurve Linear(float from, float to) { return FloatCurve{{0, from}, {1, to}}; }

    std::vector<Key> keys;

    void Sort() {
        std::stable_sort(keys.begin(), keys.end(),
                         [](const Key& a, const Key& b) { return a.time < b.time; });
    }
    float Evaluate(float t) const {
        if (keys.empty())
            return 1.0f;
        if (t <= keys.front().time)
            return keys.front().value;
        if (t >= keys.back().time)
            return keys.back().value;
        for (size_t i = 1; i < keys.size(); ++i) {
            if (t <= keys[i].time) {
                const Key& a = keys[i - 1];
                const Key& b = keys[i];
                float span = b.time - a.time;
                return span > 0 ? a.value + (b.value - a.value) * (t - a.time) / span : b.value;
            }
        }
        return keys.back().value;
    }
};

// Piecewise-linear colour keys; white without keys.
struct ColorGradient {
    struct Key {
        float time;
        glm::vec4 color;
    };
    ColorGradient() = default;
    ColorGradient(std::initializer_list<Key> k) : keys(k) {
        std::stable_sort(keys.begin(), keys.end(),
                         [](const Key& a, const Key& b) { return a.time < b.time; });
    }

    std::vector<Key> keys;

    glm::vec4 Evaluate(float t) const {
        if (keys.empty())
            return glm::vec4(1.0f);
        if (t <= keys.front().time)
            return keys.front().color;
        if (t >= keys.back().time)
            return keys.back().color;
        for (size_t i = 1; i < keys.size(); ++i) {
            if (t <= keys[i].time) {
                const Key& a = keys[i - 1];
                const Key& b = keys[i];
                float span = b.time - a.time;
                return span > 0 ? glm::mix(a.color, b.color, (t - a.time) / span) : b.color;
            }
        }
        return keys.back().color;
    }
};

}  // namespace engine
