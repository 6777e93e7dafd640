#pragma once
// GLSL ES 3.00 programs of the renderer (internal).

#include "engine/render/GlObjects.h"

#include <string>

namespace engine {
class ProgramCache;
}

namespace engine::shaders {

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kScreenVertex;
extern const char* const kScreenFragment;

// The program from `cache`'s entry for these sources when it has a usable one; else compiles
// and links (and gives `cache`, if any, the binary). On failure logs the GL info log under
// `name` and returns an empty program.
gl::Program Build(const char* name, const char* vertexSource, const char* fragmentSource,
                  ProgramCache* cache = nullptr);

}  // namespace engine::shaders
