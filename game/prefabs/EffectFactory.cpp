#include "game/prefabs/EffectFactory.h"

#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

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
