/*
 * Holds the GLSL ES 3.00 sources of the mesh, particle and screen programs, and turns a vertex and
 * fragment pair into a linked GL program. Build first asks the optional ProgramCache for a ready
 * program; on a miss it compiles both stages through Compile, links them and offers the result
 * back to the cache. A failure is logged under the program's name and yields an empty gl::Program
 * instead of an exception. Attribute locations are fixed in the sources, so vertex layouts must
 * use the same numbers, while uniforms are found by name. Everything here needs a current GL
 * context.
 */
#include "engine/render/Shaders.h"

#include "engine/core/Log.h"
#include "engine/render/ProgramCache.h"

#include <algorithm>
#include <vector>

namespace engine::shaders {

// Instanced lit meshes. Per instance: the model matrix (attributes 3 to 6).
//
// The fragment stage has no branches on purpose: a software rasteriser (llvmpipe) runs both
// sides of every branch for every pixel, masking the results, so an `if (uRim > 0.0)` saved
// nothing for a material without a rim and cost its bookkeeping on top. The rim and the fog are
// always computed and weighted by their uniforms (0 leaves the colour exactly as it was). The
// fog is linear in the eye distance and is computed per vertex; the vector to the eye is
// linear across a triangle, so interpolating it is exact.
const char* const kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProjection;
uniform vec4 uUvTransform;
uniform vec3 uCameraPosition;
uniform vec3 uFog;  // start, end, on
out vec3 vNormal;
out vec2 vUv;
out vec3 vToEye;
out float vFog;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    mat3 m = mat3(model);
    // The cofactor matrix carries normals through any scale (the inverse transpose up to a
    // factor); a mirroring transform flips its sign back.
    mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    float handedness = dot(cross(m[0], m[1]), m[2]) < 0.0 ? -1.0 : 1.0;
    vNormal = cofactor * aNormal * handedness;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vToEye = uCameraPosition - world.xyz;
    // The share of the fog colour: 0 before uFog.x, 1 beyond uFog.y (world units), 0 when off.
    vFog = uFog.z * clamp((length(vToEye) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    gl_Position = uViewProjection * world;
}
)";

// The normal is normalized here because the cofactor matrix changes its length and interpolation
// shortens it; back faces flip it so both sides are lit from their own side. uLit at 0 turns the
// light factor into 1, leaving plain base colour plus emission. The rim starts where the surface
// is 60 degrees off the eye direction (cosine 0.5, edge 0.5) and is full at cosine 0.15; at edge
// 0.675 it has half of uRim. Fog is mixed last, so it also covers emission and rim. Alpha comes
// from texture and uColor alone.
const char* const kMeshFragment = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in vec2 vUv;
in vec3 vToEye;
in float vFog;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uLit;
uniform vec3 uFogColor;
uniform float uRim;  // 0..1, the strength of the silhouette rim
out vec4 fragColor;
void main() {
    vec4 base = texture(uTexture, vUv) * uColor;
    vec3 n = normalize(vNormal);
    n = gl_FrontFacing ? n : -n;
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    vec3 light = mix(vec3(1.0), uAmbient + uLightColor * diffuse, uLit);
    vec3 rgb = base.rgb * light + uEmission;
    // Where the surface turns away from the eye, ink it in the opposite of its own
    // brightness: light surfaces get a dark rim, dark ones a light rim.
    float edge = 1.0 - abs(dot(n, vToEye)) * inversesqrt(dot(vToEye, vToEye));
    float k = uRim * smoothstep(0.5, 0.85, edge);
    float brightness = dot(base.rgb, vec3(0.2126, 0.7152, 0.0722));
    vec3 ink = brightness > 0.55 ? vec3(0.09, 0.10, 0.19) : vec3(1.0, 0.95, 0.82);
    rgb = mix(rgb, ink, k);
    rgb = mix(rgb, uFogColor, vFog);
    fragColor = vec4(rgb, base.a);
}
)";

// Camera-facing particle quads. Per instance: centre and size, colour, rotation.
const char* const kParticleVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCenterSize;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aRotation;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vUv;
out vec4 vColor;
void main() {
    float r = radians(aRotation);
    vec2 c = mat2(cos(r), sin(r), -sin(r), cos(r)) * aCorner;
    vec3 world = aCenterSize.xyz + (uCameraRight * c.x + uCameraUp * c.y) * aCenterSize.w;
    gl_Position = uViewProjection * vec4(world, 1.0);
    vUv = aCorner + 0.5;
    vColor = aColor;
}
)";

const char* const kParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec4 uTint;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor * uTint;
}
)";

// Screen-space overlay in pixels (bottom-left origin).
const char* const kScreenVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

// With uAlphaMode above 0.5 only the red channel is read, as coverage: red 0.5 with vertex alpha
// 0.8 gives alpha 0.4, and the vertex rgb passes through untouched.
const char* const kScreenFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform float uAlphaMode;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    fragColor = uAlphaMode > 0.5 ? vec4(vColor.rgb, vColor.a * t.r) : t * vColor;
}
)";

namespace {

// Returns the shader's name, which the caller must delete, or 0 after logging the driver's
// message.
GLuint Compile(const char* name, GLenum stage, const char* source) {
    GLuint shader = glCreateShader(stage);
    // The null length array makes GL read the source up to its terminating zero.
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // A driver may report a log length of 0; the minimum of one zeroed byte keeps log.data() a
        // valid empty string.
        std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        Log::Errorf("Shader '{}' ({}): compile failed: {}", name,
                    stage == GL_VERTEX_SHADER ? "vertex" : "fragment", log.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// The cache may be null. Load and Save get the same name and both sources, so these must be the
// exact strings that are compiled.
gl::Program Build(const char* name, const char* vertexSource, const char* fragmentSource,
                  ProgramCache* cache) {
    if (cache) {
        if (const GLuint cached = cache->Load(name, vertexSource, fragmentSource))
            return gl::Program(cached);
    }
    // Both stages are compiled before either result is checked, so one run logs the errors of
    // both.
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    if (!vs || !fs) {
        if (vs)
            glDeleteShader(vs);
        if (fs)
            glDeleteShader(fs);
        return {};
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    const bool keep = cache && cache->Enabled();
    // The hint only takes effect at the next link, so it has to be set before glLinkProgram.
    if (keep)
        glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here; GL frees them once the program is
    // deleted, so no later path has to release them.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
        glGetProgramInfoLog(program, length, nullptr, log.data());
        Log::Errorf("Shader '{}': link failed: {}", name, log.data());
        glDeleteProgram(program);
        return {};
    }
    // Reached only after a successful link, so a program that failed to link is never stored.
    if (keep)
        cache->Save(name, vertexSource, fragmentSource, program);
    return gl::Program(program);
}

}  // namespace engine::shaders
