#pragma once
// Upper bounds on what a content file may hold. The shipped content stays far below each (its
// largest counts are 120 level records, 27 materials and 20 skins, nested 9 deep); the bounds
// exist so that a damaged or hostile file is refused in one line before it costs seconds or
// gigabytes, never to shape the authored content. Every bound is checked before the work it
// guards: the size before the file is read, the depth while it is parsed, a count before its
// elements are read.

#include <cstddef>

struct ContentLimits {
    static constexpr size_t fileBytes = 4u << 20;  // per file
    static constexpr size_t depth = 64;            // objects and arrays inside each other

    static constexpr size_t materials = 256;
    static constexpr size_t platforms = 256;
    static constexpr size_t platformSets = 1024;
    static constexpr size_t locations = 64;  // per platform
    static constexpr size_t units = 64;
    static constexpr size_t fireballs = 64;
    static constexpr size_t bonuses = 64;
    static constexpr size_t walls = 64;
    static constexpr size_t skins = 64;  // the loader wants exactly ContentLoader::skinCount
    static constexpr size_t themes = 256;
    static constexpr size_t splatColors = 256;
    static constexpr size_t levels = 10000;
    static constexpr size_t children = 256;      // per model
    static constexpr size_t shapes = 256;        // per mesh
    static constexpr size_t textureColors = 64;  // per texture
};
