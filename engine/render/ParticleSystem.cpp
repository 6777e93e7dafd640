/*
 * Simulates particles on the CPU: each frame ages and moves the live ones, then spawns more from a
 * steady rate and from timed bursts. Every spawn, including a direct Emit call, goes through
 * SpawnOne, which places the particle by shape and converts it to the simulation space. The clock,
 * flags, random generator and particle list live in `run`. Stopping ends emission, while playback
 * lasts until no particle is left. Current size, colour and bounds are computed on request from
 * stored start values and life.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kGravity = 9.81f;
// Limits one Emit call, not a whole step: the rate and each burst call Emit separately.
constexpr int kMaxSpawnPerStep = 10000;

uint64_t SplitMix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace

float ParticleSystem::Uniform() {
    if (!run.random) {
        // Particles draw from their own generator so effects never shift the game's random
        // sequence; the object's serial makes each system differ yet repeat between runs.
        run.random = std::make_unique<std::mt19937>(static_cast<uint32_t>(SplitMix(Serial())));
    }
    // Can return exactly 1, because the largest draws round up to the divisor as floats; code that
    // makes an index from it must clamp.
    return static_cast<float>((*run.random)()) / 4294967295.0f;
}

// Equal steps in z cut equal areas from a sphere, so a uniform z and angle give an even spread
// without bunching at the poles. For z = 0.6 the circle's radius is 0.8.
glm::vec3 ParticleSystem::OnUnitSphere() {
    float z = Uniform() * 2.0f - 1.0f;
    float a = Uniform() * glm::two_pi<float>();
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

glm::vec3 ParticleSystem::InsideUnitSphere() {
    // Volume grows with the cube of the radius, so the cube root keeps the density even: a draw of
    // 0.125 gives radius 0.5.
    return OnUnitSphere() * std::cbrt(Uniform());
}

void ParticleSystem::EmitFrom(MeshRenderer& renderer) {
    shape.type = ParticleShape::MeshRenderer;
    shape.meshRenderer = Ref<MeshRenderer>(&renderer);
}

// Does nothing while already emitting. After a Stop it restarts the clock but keeps particles that
// are still alive.
void ParticleSystem::Play() {
    if (run.playing && run.emitting)
        return;
    run.playing = true;
    run.emitting = true;
    run.time = 0;
    run.cycle = 0;
    run.emitCarry = 0;
    // Bursts at time 0 fire on the first step, so a shape set right after creation counts.
    run.starting = true;
}

void ParticleSystem::Stop(ParticleStop how) {
    run.emitting = false;
    if (how == ParticleStop::StopEmittingAndClear)
        run.particles.clear();
    // With particles left, Simulate ends playback later and runs the stop action; with none left,
    // playback ends here without it.
    if (run.particles.empty())
        run.playing = false;
}

void ParticleSystem::Clear() {
    run.particles.clear();
}

// Works whether or not the system is playing. A zero or negative count spawns nothing, and
// SpawnOne drops whatever exceeds maxParticles.
void ParticleSystem::Emit(int count) {
    count = std::min(count, kMaxSpawnPerStep);
    for (int i = 0; i < count; ++i)
        SpawnOne();
}

// Picks a point evenly by area. On false both outputs are untouched, and SpawnOne relies on that
// to fall back to its default position.
bool ParticleSystem::SampleMeshSurface(glm::vec3& worldPoint, glm::vec3& worldNormal) {
    MeshRenderer* r = shape.meshRenderer.Get();
    const Mesh* mesh = r ? r->mesh.get() : nullptr;
    if (!mesh || mesh->TriangleCount() == 0)
        return false;
    const MeshData& d = mesh->Data();
    // The running area sums are rebuilt when the mesh or its version changes. Areas are measured
    // in the mesh's own space, so the object's scale does not affect the odds.
    if (run.areaMesh != mesh || run.areaVersion != mesh->Version()) {
        run.areaCdf.clear();
        float total = 0;
        for (size_t i = 0; i + 2 < d.indices.size(); i += 3) {
            const glm::vec3& a = d.positions[d.indices[i]];
            const glm::vec3& b = d.positions[d.indices[i + 1]];
            const glm::vec3& c = d.positions[d.indices[i + 2]];
            total += glm::length(glm::cross(b - a, c - a)) * 0.5f;
            run.areaCdf.push_back(total);
        }
        run.areaMesh = mesh;
        run.areaVersion = mesh->Version();
    }
    float total = run.areaCdf.back();
    size_t tri = 0;
    if (total > 0) {
        // Areas 1 and 3 give sums 1 and 4; a pick of 2.5 lands on the second triangle, which is
        // thus chosen three times as often.
        float pick = Uniform() * total;
        tri = static_cast<size_t>(std::lower_bound(run.areaCdf.begin(), run.areaCdf.end(), pick) -
                                  run.areaCdf.begin());
        tri = std::min(tri, run.areaCdf.size() - 1);
    } else {
        // Every triangle has zero area, so each gets an equal chance.
        tri = std::min(static_cast<size_t>(Uniform() * run.areaCdf.size()), run.areaCdf.size() - 1);
    }
    uint32_t ia = d.indices[tri * 3], ib = d.indices[tri * 3 + 1], ic = d.indices[tri * 3 + 2];
    // Uniform point in the triangle.
    float u = Uniform(), v = Uniform();
    // Folds the far half of the parallelogram back into the triangle: (0.7, 0.6) becomes (0.3,
    // 0.4).
    if (u + v > 1) {
        u = 1 - u;
        v = 1 - v;
    }
    glm::vec3 local = d.positions[ia] + (d.positions[ib] - d.positions[ia]) * u +
                      (d.positions[ic] - d.positions[ia]) * v;
    glm::vec3 normal =
        glm::cross(d.positions[ib] - d.positions[ia], d.positions[ic] - d.positions[ia]);
    const Transform& t = r->GetTransform();
    worldPoint = t.TransformPoint(local);
    glm::mat3 m(t.LocalToWorld());
    // Normals follow the inverse transpose (the cofactor matrix keeps zero scales finite).
    glm::mat3 cofactor(glm::cross(m[1], m[2]), glm::cross(m[2], m[0]), glm::cross(m[0], m[1]));
    glm::vec3 n = cofactor * normal;
    float len = glm::length(n);
    // The normal is zero for a degenerate triangle, or for a side face under scale (1, 0, 1);
    // world up then stands in.
    worldNormal = len > 0 ? n / len : glm::vec3(0, 1, 0);
    return true;
}

void ParticleSystem::SpawnOne() {
    if (static_cast<int>(run.particles.size()) >= maxParticles)
        return;
    const Transform& t = GetTransform();
    glm::vec3 pos(0.0f), dir(0.0f, 0.0f, 1.0f);
    bool world = false;  // pos and dir are in world space
    switch (shape.type) {
        case ParticleShape::Point:
            dir = OnUnitSphere();
            break;
        case ParticleShape::Sphere: {
            glm::vec3 onSphere = OnUnitSphere();
            pos = onSphere * shape.radius * (shape.emitFromShell ? 1.0f : std::cbrt(Uniform()));
            dir = onSphere;
            break;
        }
        case ParticleShape::MeshRenderer:
            if (SampleMeshSurface(pos, dir)) {
                world = true;
            } else {
                // Warns once per system rather than at every spawn.
                if (!run.warnedShape) {
                    Log::Warningf(
                        "ParticleSystem on '{}': the shape's mesh renderer is missing or "
                        "has no mesh; emitting from the system's position",
                        Owner().name);
                    run.warnedShape = true;
                }
                dir = OnUnitSphere();
            }
            break;
    }
    // Point and sphere shapes yield local values and the mesh shape world values, so conversion is
    // needed only when that differs from the simulation space.
    if (simulationSpace == SimulationSpace::World && !world) {
        pos = t.TransformPoint(pos);
        dir = t.TransformDirection(dir);
    } else if (simulationSpace == SimulationSpace::Local && world) {
        pos = t.InverseTransformPoint(pos);
        // Undoes rotation only, so the object's scale does not change the start speed.
        dir = glm::inverse(t.Rotation()) * dir;
    }
    Particle p;
    p.position = pos;
    p.velocity = dir * Pick(startSpeed);
    p.age = 0;
    p.lifetime = std::max(1e-4f, Pick(startLifetime));
    p.startSize = Pick(startSize);
    p.rotation = Pick(startRotation);
    p.angularVelocity = Pick(startAngularVelocity);
    p.startColor = startColor;
    run.particles.push_back(p);
}

void ParticleSystem::EmitBurstsBetween(float from, float to) {
    // Burst moments t with from < t <= to.
    for (const ParticleBurst& b : bursts) {
        for (int c = 0; c < std::max(1, b.cycles); ++c) {
            // Time 0.5, interval 0.25 and 3 cycles fire at 0.5, 0.75 and 1.0. The half-open range
            // keeps adjoining steps from firing one moment twice.
            float at = b.time + c * b.interval;
            if (at > from && at <= to)
                Emit(b.count);
        }
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0)
        dt = 0;
    // Existing particles age and move.
    glm::vec3 gravity(0.0f, -kGravity * gravityModifier, 0.0f);
    if (simulationSpace == SimulationSpace::Local) {
        // Local particles turn with the object, so gravity is turned the other way to keep pulling
        // down in the world.
        gravity = glm::inverse(GetTransform().Rotation()) * gravity;
    }
    // Drag 2 over 0.1 s keeps 0.8 of the velocity; the floor at 0 stops a long step from reversing
    // it.
    float keep = drag > 0 ? std::max(0.0f, 1.0f - drag * dt) : 1.0f;
    auto& ps = run.particles;
    for (size_t i = 0; i < ps.size();) {
        Particle& p = ps[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and `i` stays put, so that one is processed next.
            // List order is not preserved.
            p = ps.back();
            ps.pop_back();
            continue;
        }
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        ++i;
    }
    // New particles.
    if (run.playing && run.emitting) {
        // Starting below zero lets bursts at time 0 pass the strict lower bound.
        float from = run.starting ? -1.0f : run.time;
        float to = run.time + dt;
        run.starting = false;
        // The minimum length also guarantees that the wrapping loop below makes progress when
        // duration is zero.
        float cycleLength = std::max(duration, 1e-3f);
        float emitTime = dt;
        // The final step emits only for the time left: at 0.95 of a 1 s cycle, a 0.1 s step counts
        // as 0.05.
        if (!looping && to >= cycleLength)
            emitTime = std::max(0.0f, cycleLength - run.time);
        // Fractions carry over: rate 25 at 0.1 s steps gives 2.5, so 2 spawn and 0.5 waits.
        // Anything above the cap waits too.
        run.emitCarry += rateOverTime * emitTime;
        int n = static_cast<int>(std::min(run.emitCarry, static_cast<float>(kMaxSpawnPerStep)));
        run.emitCarry -= static_cast<float>(n);
        Emit(n);
        EmitBurstsBetween(from, std::min(to, cycleLength));
        if (to >= cycleLength) {
            // With length 1, a step from 0.9 to 1.2 has fired bursts up to 1.0 above; here it
            // wraps to 0.2 and fires those from 0 to 0.2.
            if (looping) {
                // Cycles wrap; bursts of the next cycle (time 0 included) fire again.
                while (to >= cycleLength) {
                    to -= cycleLength;
                    ++run.cycle;
                    EmitBurstsBetween(-1.0f, to);
                }
            } else {
                run.emitting = false;
                to = cycleLength;
            }
        }
        run.time = to;
    }
    if (run.playing && !run.emitting && ps.empty()) {
        // Cleared before the action so it runs once per playback. The action comes last because it
        // may disable or destroy the owner.
        run.playing = false;
        switch (stopAction) {
            case ParticleStopAction::None:
                break;
            case ParticleStopAction::Disable:
                Owner().SetActive(false);
                break;
            case ParticleStopAction::Destroy:
                Engine::Current().Destroy(Owner());
                break;
        }
    }
}

glm::vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == SimulationSpace::World ? p.position
                                                     : GetTransform().TransformPoint(p.position);
}

float ParticleSystem::CurrentSize(const Particle& p) const {
    return p.startSize * sizeOverLifetime.Evaluate(p.Life());
}

glm::vec4 ParticleSystem::CurrentColor(const Particle& p) const {
    return p.startColor * colorOverLifetime.Evaluate(p.Life());
}

Bounds ParticleSystem::WorldBounds() const {
    Bounds b;
    for (const Particle& p : run.particles) {
        glm::vec3 w = WorldPosition(p);
        // Size is in world units and is not multiplied by the object's scale, even in local space.
        float r = CurrentSize(p) * 0.5f;
        b.Encapsulate(w - r);
        b.Encapsulate(w + r);
    }
    return b;
}

void ParticleSystem::OnEnable() {
    RenderScene::Current().particleSystems.Add(this, slot);
    if (playOnAwake)
        Play();
}

// Only unregisters from drawing; particles and clock stay in `run` for the next enable.
void ParticleSystem::OnDisable() {
    RenderScene::Current().particleSystems.Remove(slot);
}

void ParticleSystem::FrameUpdate() {
    Simulate(Time::DeltaTime());
}

void ParticleSystem::RemapReferences(const CloneMap& map) {
    map.Remap(shape.meshRenderer);
}

}  // namespace engine
