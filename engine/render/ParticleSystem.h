#pragma once
// Particles: emitted from a point, a sphere or the surface of a mesh renderer, in bursts and at
// a rate; each lives for its lifetime, moves under its velocity and gravity, and changes size
// and colour over its life. The simulation runs in the frame update (headless too); the
// renderer only draws the particles as camera-facing quads.
//
// Stop() stops emitting and lets the live particles finish; IsAlive() stays true until the last
// one dies. Local space: particles move with the system's transform; world space: once emitted
// they stay where they are in the world.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleCurves.h"
#include "engine/render/RenderScene.h"

#include <glm/glm.hpp>

#include <memory>
#include <random>
#include <vector>

namespace engine {

class MeshRenderer;
class Mesh;

enum class ParticleShape { Point, Sphere, MeshRenderer };
enum class SimulationSpace { Local, World };
enum class ParticleStopAction { None, Disable, Destroy };  // once nothing is left alive
enum class ParticleStop { StopEmitting, StopEmittingAndClear };

struct ParticleBurst {
    float time = 0.0f;  // seconds after the start of each cycle of the system
    int count = 10;
    int cycles = 1;
    float interval = 0.1f;  // seconds between cycles
};

struct Particle {
    glm::vec3 position;  // in the simulation space
    glm::vec3 velocity;  // units per second, in the simulation space
    float age;           // seconds
    float lifetime;      // seconds
    float startSize;     // world units
    float rotation;      // degrees about the view axis
    float angularVelocity;
    glm::vec4 startColor;
    float Life() const { return lifetime > 0 ? age / lifetime : 1.0f; }
};

class ParticleSystem : public Component {
public:
    // Main module.
    float duration = 5.0f;  // seconds of one emission cycle
    bool looping = true;
    bool playOnAwake = true;  // Play() whenever the component becomes active and enabled
    MinMax startLifetime{1.0f};
    MinMax startSpeed{2.0f};
    MinMax startSize{0.2f};
    MinMax startRotation{0.0f};         // degrees
    MinMax startAngularVelocity{0.0f};  // degrees per second
    glm::vec4 startColor{1.0f};
    float gravityModifier = 0.0f;  // times 9.81 units per second squared, downwards in the world
    float drag = 0.0f;             // fraction of the speed lost per second
    SimulationSpace simulationSpace = SimulationSpace::Local;
    int maxParticles = 500;
    ParticleStopAction stopAction = ParticleStopAction::None;

    // Emission.
    float rateOverTime = 10.0f;  // particles per second while emitting
    std::vector<ParticleBurst> bursts;

    // Shape: where particles are born and which way they leave (outwards).
    struct Shape {
        ParticleShape type = ParticleShape::Point;
        float radius = 0.5f;         // sphere
        bool emitFromShell = false;  // sphere: on the surface instead of inside
        // Mesh renderer: its mesh's surface at its current pose, area-weighted.
        Ref<MeshRenderer> meshRenderer;
    };
    Shape shape;
    // Sets the shape to the surface of `renderer`.
    void EmitFrom(MeshRenderer& renderer);

    // Over the particle's life (0 to 1): multiplies the start size and start colour.
    FloatCurve sizeOverLifetime;
    ColorGradient colorOverLifetime;

    // Drawing (null: an additive white dot). Alpha comes from the colours above.
    std::shared_ptr<Material> material;

    void Play();
    void Stop(ParticleStop how = ParticleStop::StopEmitting);
    void Clear();
    // Emits `count` particles now, whether playing or not.
    void Emit(int count);

    bool IsPlaying() const { return run.playing; }
    bool IsEmitting() const { return run.playing && run.emitting; }
    bool IsAlive() const { return IsEmitting() || !run.particles.empty(); }
    size_t ParticleCount() const { return run.particles.size(); }
    const std::vector<Particle>& Particles() const { return run.particles; }
    // Seconds since Play() within the current cycle.
    float SystemTime() const { return run.time; }

    glm::vec3 WorldPosition(const Particle& p) const;
    float CurrentSize(const Particle& p) const;
    glm::vec4 CurrentColor(const Particle& p) const;
    Bounds WorldBounds() const;

    // Advances the simulation by `seconds` (the frame update does this with the frame time).
    void Simulate(float seconds);

    void OnEnable() override;
    void OnDisable() override;
    void FrameUpdate() override;
    void RemapReferences(const CloneMap& map) override;

private:
    // Runtime state; a copy of the component starts fresh.
    struct Runtime {
        Runtime() = default;
        Runtime(const Runtime&) {}
        Runtime& operator=(const Runtime&) { return *this; }
        std::vector<Particle> particles;
        float time = 0;
        float emitCarry = 0;  // fractional particles owed by the rate
        int cycle = 0;
        bool playing = false;
        bool emitting = false;
        bool starting = false;  // played, first step not yet taken
        bool warnedShape = false;
        // Made on the first draw: a generator is 5 KB, and most systems (templates, effects
        // switched off until needed) never draw.
        std::unique_ptr<std::mt19937> random;
        // Surface sampling table of the shape's mesh.
        const Mesh* areaMesh = nullptr;
        uint64_t areaVersion = 0;
        std::vector<float> areaCdf;
    };

    float Uniform();
    float Pick(const MinMax& range) { return range.Lerp(Uniform()); }
    glm::vec3 InsideUnitSphere();
    glm::vec3 OnUnitSphere();
    void SpawnOne();
    // Birth point and direction in world space (mesh) or the system's local space (others).
    bool SampleMeshSurface(glm::vec3& worldPoint, glm::vec3& worldNormal);
    void EmitBurstsBetween(float from, float to);

    Runtime run;
    RenderSlot slot;
};

}  // namespace engine
