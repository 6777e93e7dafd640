#include "game/scene/HeroBuilder.h"

#include "engine/audio/Audio.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "game/audio/Music.h"
#include "game/audio/SoundManager.h"
#include "game/data/Decal.h"
#include "game/data/GameConfig.h"
#include "game/hero/Player.h"
#include "game/hero/PlayerCamera.h"
#include "game/prefabs/GameContent.h"

#include <cmath>

namespace {

// The hero's resting orientation: the model's +z up (its turn about the vertical is 0).
const glm::vec3 kRestEuler{-90.0f, 0.0f, 90.0f};
// The shield is the hero's shape, this much larger, sunk a little so it wraps the feet.
constexpr float kShieldScale = 1.4f;
constexpr float kShieldSink = 0.05f;
const glm::vec4 kShieldColor{0.55f, 0.85f, 1.0f, 0.35f};
// The splat: a square lying on the surface, in the level's splat texture, cut to the top face
// of the piece it lands on (MeshDecal) so it never hangs over a gap or a neighbour.
constexpr float kSplatSize = 0.9f;
constexpr float kSplatLift = 0.005f;
// How far above or below the hero's feet the face a splat lies on may be: the hero is put back
// on the landing height, but one touching a piece from a little above is left where it is.
constexpr float kSplatReach = 0.35f;
// Sound files of the two clips the sound manager plays from a temporary object.
const char* const kOpenCageFile = "cageOpen.wav";
const char* const kFireBallFile = "fireball.wav";
const char* const kMusicFile = "music.wav";

// A flat square in the xz plane facing up, lifted a hair above y = 0.
std::shared_ptr<engine::Mesh> SplatMesh() {
    engine::MeshData data = engine::MeshFactory::Quad(kSplatSize, kSplatSize)->Data();
    const glm::quat toFloor = engine::rotation::AngleAxis(90.0f, {1.0f, 0.0f, 0.0f});
    const bool flip = (toFloor * glm::vec3(0.0f, 0.0f, -1.0f)).y < 0.0f;
    const glm::quat turn = flip ? glm::inverse(toFloor) : toFloor;
    for (glm::vec3& p : data.positions)
        p = turn * p + glm::vec3(0.0f, kSplatLift, 0.0f);
    for (glm::vec3& n : data.normals)
        n = turn * n;
    return std::make_shared<engine::Mesh>(std::move(data), "splat");
}

engine::SceneObject& BuildTail(engine::Transform& hero) {
    engine::SceneObject& tail = engine::SceneObject::Create("tail", &hero);
    // The hero's own frame has +z up: the trail starts at the middle of the body.
    tail.GetTransform().SetLocalPosition({0.0f, 0.0f, HeroBuilder::kRadius});
    auto& trail = tail.AddComponent<engine::ParticleSystem>();
    trail.simulationSpace = engine::SimulationSpace::World;
    trail.rateOverTime = 90.0f;
    trail.startLifetime = engine::MinMax(0.3f, 0.45f);
    trail.startSpeed = engine::MinMax(0.0f, 0.2f);
    trail.startSize = engine::MinMax(0.35f, 0.45f);
    trail.startColor = {1.0f, 0.85f, 0.4f, 0.9f};
    trail.sizeOverLifetime = engine::FloatCurve{{0.0f, 1.0f}, {1.0f, 0.1f}};
    trail.colorOverLifetime =
        engine::ColorGradient{{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.0f, 0.5f, 0.2f, 0.0f)}};
    tail.SetActive(false);
    return tail;
}

engine::SceneObject& BuildDeath(engine::Transform& hero) {
    engine::SceneObject& death = engine::SceneObject::Create("death", &hero);
    death.GetTransform().SetLocalPosition({0.0f, 0.0f, HeroBuilder::kRadius});
    auto& burst = death.AddComponent<engine::ParticleSystem>();
    burst.looping = false;
    burst.duration = 1.0f;
    burst.rateOverTime = 0.0f;
    burst.bursts = {engine::ParticleBurst{0.0f, 40, 1, 0.1f}};
    burst.shape.type = engine::ParticleShape::Sphere;
    burst.shape.radius = HeroBuilder::kRadius;
    burst.startSpeed = engine::MinMax(1.5f, 3.5f);
    burst.startLifetime = engine::MinMax(0.5f, 0.9f);
    burst.startSize = engine::MinMax(0.12f, 0.25f);
    burst.gravityModifier = 0.5f;
    burst.drag = 1.5f;
    burst.simulationSpace = engine::SimulationSpace::World;
    burst.startColor = {1.0f, 0.45f, 0.3f, 1.0f};
    burst.colorOverLifetime =
        engine::ColorGradient{{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)}};
    death.SetActive(false);
    return death;
}

engine::SceneObject& BuildDecalTemplate(GameContent& content,
                                        const std::shared_ptr<engine::Material>& splat) {
    // Copies are made under what the hero lands on; the holder keeps the original asleep.
    engine::SceneObject& holder = engine::SceneObject::Create("HeroTemplates");
    holder.SetActive(false);
    engine::SceneObject& decal = engine::SceneObject::Create("decal", &holder.GetTransform());
    decal.AddComponent<engine::MeshRenderer>(SplatMesh(), splat);
    auto& fit = decal.AddComponent<engine::MeshDecal>();
    fit.size = kSplatSize;
    fit.reach = kSplatReach;
    fit.lift = kSplatLift;
    decal.AddComponent<Decal>().decals = content.decals;
    return decal;
}

}  // namespace

Player& HeroBuilder::Build(GameContent& content) {
    engine::SceneObject& hero = engine::SceneObject::Create("Player");
    engine::Transform& t = hero.GetTransform();
    t.SetPosition({0.0f, kStartY, kStartZ});
    t.SetRotation(engine::rotation::Euler(kRestEuler));
    // Contacts reach the hero through its trigger; its body's gravity stays off during play.
    auto& sphere = hero.AddComponent<engine::SphereCollider>();
    sphere.radius = kRadius;
    sphere.center = {0.0f, 0.0f, kRadius};
    sphere.isTrigger = true;
    hero.AddComponent<engine::Rigidbody>().useGravity = false;

    const GameConfig& config = *content.config;
    engine::SceneObject& body = engine::SceneObject::Create("body", &t);
    body.GetTransform().SetLocalRotation(glm::inverse(engine::rotation::Euler(kRestEuler)));
    engine::SceneObject& model = engine::SceneObject::Create("model", &body.GetTransform());
    model.GetTransform().SetLocalRotation(engine::rotation::Euler(kRestEuler));
    auto& look = model.AddComponent<engine::MeshRenderer>();
    if (!config.skins.mesh.empty()) {
        look.mesh = config.skins.mesh[0];
        look.sharedMaterial = config.skins.material.empty() ? nullptr : config.skins.material[0];
    }

    engine::SceneObject& shield = engine::SceneObject::Create("shield", &model.GetTransform());
    shield.GetTransform().SetLocalScale(glm::vec3(kShieldScale));
    shield.GetTransform().SetLocalPosition({0.0f, 0.0f, -kShieldSink});
    auto shell = std::make_shared<engine::Material>("shield", kShieldColor);
    shell->renderMode = engine::RenderMode::Transparent;
    shell->emission = {0.1f, 0.2f, 0.3f};
    shield.AddComponent<engine::MeshRenderer>(look.mesh, shell);
    shield.SetActive(false);

    auto& animator = hero.AddComponent<engine::Animator>();
    animator.target = &body.GetTransform();
    animator.Add(engine::AnimatorMotion::Squash("contact"))
        .Add(engine::AnimatorMotion::Stretch("speed"))
        .Add(engine::AnimatorMotion::Hide("death"));
    // The set-up (or the end of the opening sequence) switches it on.
    animator.SetEnabled(false);

    engine::SceneObject& tail = BuildTail(t);
    engine::SceneObject& death = BuildDeath(t);

    Player& player = hero.AddComponent<Player>();
    player.gameConfig = content.config;
    // The level records follow the hero's introduction flag (GameConfig::GetLevel); the config
    // cannot ask the hero itself (the hero depends on it), so the builder of the hero wires it.
    GameConfig::introInProgress = [] {
        const Player* current = Player::instance.Get();
        return current && current->isIntro;
    };
    player.shield = &shield;
    player.tail = &tail;
    player.death = &death;
    player.levelMaterial = content.Material("level");
    player.splatMaterial = content.Material("splat");
    player.decalTemplate = &BuildDecalTemplate(content, player.splatMaterial);
    return player;
}

void HeroBuilder::BuildCompanions(GameContent& content) {
    engine::SceneObject* camera = engine::Engine::Current().Find("Main Camera");
    if (camera) {
        camera->AddComponent<PlayerCamera>();
        if (!camera->GetComponent<engine::AudioListener>())
            camera->AddComponent<engine::AudioListener>();
    }

    // Each load builds its own pair; while the first pair lives (it survives scene loads),
    // a later scene's copies stay idle (SoundManager, Music).
    engine::SceneObject& sounds = engine::SceneObject::Create("SoundManager");
    auto& manager = sounds.AddComponent<SoundManager>();
    manager.openCage = content.Clip(kOpenCageFile);
    manager.fireBall = content.Clip(kFireBallFile);
    if (camera)
        manager.mainCamera = &camera->GetTransform();

    engine::SceneObject& music = engine::SceneObject::Create("Music");
    if (camera)
        music.GetTransform().SetPosition(camera->GetTransform().Position());
    auto& source = music.AddComponent<engine::AudioSource>();
    source.clip = content.Clip(kMusicFile);
    source.music = true;
    source.loop = true;
    music.AddComponent<Music>();
}
