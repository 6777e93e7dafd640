#include "game/scene/EffectFactory.h"

#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace {

struct FlameLook {
    const char* name;
    glm::vec4 hot;   // at birth
    glm::vec4 cool;  // half-way
    float rate;      // particles per second over the piece's surface
    int burst;       // at once when the piece breaks
};

// Fire from a piece's surface: born on it, drifting up and out, fading within half a second.
// World space: a flying piece leaves its flames behind as a short trail.
engine::Prefab Flames(FlameLook look) {
    return engine::Prefab(look.name, [look](engine::Transform* parent) -> engine::SceneObject& {
        engine::SceneObject& o = engine::SceneObject::Create(look.name, parent);
        auto& ps = o.AddComponent<engine::ParticleSystem>();
        ps.duration = 2.0f;  // as long as a piece lives
        ps.looping = false;
        ps.startLifetime = engine::MinMax(0.25f, 0.5f);
        ps.startSpeed = engine::MinMax(0.3f, 1.2f);
        ps.startSize = engine::MinMax(0.12f, 0.28f);
        ps.startColor = look.hot;
        ps.gravityModifier = -0.15f;  // flames rise
        ps.drag = 1.5f;
        ps.simulationSpace = engine::SimulationSpace::World;
        ps.maxParticles = 40;
        ps.rateOverTime = look.rate;
        ps.bursts = {engine::ParticleBurst{0.0f, look.burst, 1, 0.1f}};
        ps.sizeOverLifetime = engine::FloatCurve{{0.0f, 0.6f}, {0.3f, 1.0f}, {1.0f, 0.2f}};
        ps.colorOverLifetime = engine::ColorGradient{
            {0.0f, glm::vec4(1.0f)}, {0.5f, look.cool}, {1.0f, glm::vec4(look.cool.r, 0, 0, 0)}};
        return o;
    });
}

}  // namespace

engine::Prefab EffectFactory::SpeedFlames() {
    return Flames(
        {"speedParticles", {1.0f, 0.92f, 0.55f, 1.0f}, {1.0f, 0.55f, 0.1f, 0.8f}, 36.0f, 10});
}

engine::Prefab EffectFactory::RowFlames() {
    return Flames({"rowParticles", {1.0f, 0.5f, 0.3f, 1.0f}, {0.8f, 0.12f, 0.05f, 0.7f}, 24.0f, 6});
}

void EffectFactory::AddFireballFlame(engine::SceneObject& fireball) {
    engine::SceneObject& o = engine::SceneObject::Create("flame", &fireball.GetTransform());
    auto& ps = o.AddComponent<engine::ParticleSystem>();
    ps.startLifetime = engine::MinMax(0.3f, 0.6f);
    ps.startSpeed = engine::MinMax(0.2f, 0.6f);
    ps.startSize = engine::MinMax(0.1f, 0.22f);
    ps.startColor = {1.0f, 0.75f, 0.3f, 1.0f};
    ps.gravityModifier = -0.1f;
    ps.drag = 1.0f;
    // Local space: once the fireball ends the flame is handed to the tower, and what was
    // emitted turns with it.
    ps.simulationSpace = engine::SimulationSpace::Local;
    ps.maxParticles = 40;
    ps.rateOverTime = 40.0f;
    ps.shape.type = engine::ParticleShape::Sphere;
    ps.shape.radius = 0.12f;
    ps.sizeOverLifetime = engine::FloatCurve::Linear(1.0f, 0.3f);
    ps.colorOverLifetime =
        engine::ColorGradient{{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(0.9f, 0.2f, 0.0f, 0.0f)}};
    // The flame sits on the ball: the centre of the fireball's own mesh.
    if (const auto* ball = fireball.GetComponent<engine::MeshRenderer>(); ball && ball->mesh)
        o.GetTransform().SetLocalPosition(ball->mesh->GetBounds().Center());
}

void EffectFactory::AddMageCasting(engine::SceneObject& mage) {
    auto& animator = mage.AddComponent<engine::Animator>();
    if (engine::Transform* orb = mage.GetTransform().Find("orb"))
        animator.target = orb;
    // While "fire" is set the orb swells and settles, again and again.
    animator.Add(engine::AnimatorMotion::State("fire", 0.6f, glm::vec3(0.8f)));
}
