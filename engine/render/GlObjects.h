#pragma once
// RAII owners of GL ES object names (internal to the renderer). Each remembers the context
// generation it was created in and deletes its name only while that context is current.

#include "engine/render/GraphicsContext.h"

#include <GLES3/gl3.h>

#include <cstddef>
#include <utility>

namespace engine::gl {

// A byte offset into a bound buffer, as GL's pointer arguments take it.
inline const void* Offset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

// Deleter: void(GLuint).
template <void (*Delete)(GLuint)>
class Name {
public:
    Name() = default;
    explicit Name(GLuint id) : id(id), generation(GraphicsContext::Generation()) {}
    ~Name() { Reset(); }
    Name(const Name&) = delete;
    Name& operator=(const Name&) = delete;
    Name(Name&& other) noexcept
        : id(std::exchange(other.id, 0)), generation(std::exchange(other.generation, 0)) {}
    Name& operator=(Name&& other) noexcept {
        if (this != &other) {
            Reset();
            id = std::exchange(other.id, 0);
            generation = std::exchange(other.generation, 0);
        }
        return *this;
    }

    GLuint Get() const { return id; }
    // Usable: made in the context that is current now.
    bool Valid() const { return id != 0 && GraphicsContext::Owns(generation); }
    void Reset() {
        if (id != 0 && GraphicsContext::Owns(generation))
            Delete(id);
        id = 0;
        generation = 0;
    }

private:
    GLuint id = 0;
    uint64_t generation = 0;
};

inline void DeleteBuffer(GLuint id) {
    glDeleteBuffers(1, &id);
}
inline void DeleteVertexArray(GLuint id) {
    glDeleteVertexArrays(1, &id);
}
inline void DeleteTexture(GLuint id) {
    glDeleteTextures(1, &id);
}
inline void DeleteFramebuffer(GLuint id) {
    glDeleteFramebuffers(1, &id);
}
inline void DeleteRenderbuffer(GLuint id) {
    glDeleteRenderbuffers(1, &id);
}
inline void DeleteProgram(GLuint id) {
    glDeleteProgram(id);
}

using Buffer = Name<DeleteBuffer>;
using VertexArray = Name<DeleteVertexArray>;
using TextureName = Name<DeleteTexture>;
using Framebuffer = Name<DeleteFramebuffer>;
using Renderbuffer = Name<DeleteRenderbuffer>;
using Program = Name<DeleteProgram>;

inline Buffer MakeBuffer() {
    GLuint id = 0;
    glGenBuffers(1, &id);
    return Buffer(id);
}
inline VertexArray MakeVertexArray() {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    return VertexArray(id);
}
inline TextureName MakeTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    return TextureName(id);
}
inline Framebuffer MakeFramebuffer() {
    GLuint id = 0;
    glGenFramebuffers(1, &id);
    return Framebuffer(id);
}
inline Renderbuffer MakeRenderbuffer() {
    GLuint id = 0;
    glGenRenderbuffers(1, &id);
    return Renderbuffer(id);
}

}  // namespace engine::gl
