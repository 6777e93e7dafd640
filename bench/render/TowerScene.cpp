/*
 * Builds a scene from constants and returns plain pointers to the parts a caller changes or looks
 * through between frames; the scene's objects own what they point to. The engine has to exist
 * before the call. Platforms, column, walls and decals hang under the tower's transform and turn
 * with it, while the hero and the HUD do not. Many renderers share a few meshes and materials. The
 * platforms must be created first among the tower's children, because the decals find them by
 * child index.
 */
#include "TowerScene.h"

#include <string>

namespace bench_render {

using namespace engine;

namespace {

// Draws a constant text, so the immediate-mode path has the same work in each frame; nothing is
// measured here.
class FpsLabel : public Component {
public:
    void OnGui() override {
        // A copy, so the alignment set below does not change the shared skin.
        GuiStyle style = Gui::Skin().label;
        style.alignment = TextAnchor::MiddleLeft;
        Gui::Label({10, 10, 400, 40}, "16.6667 ms\n60 fps", style);
    }
};

// Both anchors are the same point, so the label keeps its 160 by 40 size whatever the parent's
// size, and `at` is its offset from that point.
SceneObject& Label(Transform* parent, const char* name, const std::string& text, glm::vec2 anchor,
                   glm::vec2 at, int size) {
    auto& o = CreateUiObject(name, parent);
    auto& r = o.GetTransformAs<RectTransform>();
    r.SetAnchors(anchor, anchor);
    r.SetSizeDelta({160, 40});
    r.SetAnchoredPosition(at);
    o.AddComponent<Text>(text, size, glm::vec4(1), TextAnchor::MiddleCenter);
    return o;
}

}  // namespace

TowerScene BuildTowerScene() {
    TowerScene scene;
    auto& camObject = SceneObject::Create("Main Camera");
    camObject.GetTransform().SetPosition({0, 5, -8});
    // Aims at the hero's x and z, 1.35 below its centre.
    camObject.GetTransform().LookAt({0, -1, -1.5f});
    scene.camera = &camObject.AddComponent<Camera>();
    auto& sun = SceneObject::Create("Light");
    sun.GetTransform().SetEulerAngles({50, -30, 0});
    sun.AddComponent<Light>();

    auto theme = TextureFactory::Noise(128, 128, {0.2f, 0.6f, 1, 1}, {0.5f, 0.85f, 1, 1}, 4, 3, 5);
    auto plain = std::make_shared<Material>("level", glm::vec4(1));
    plain->mainTexture = theme;
    auto trap = std::make_shared<Material>("trap", glm::vec4(0.9f, 0.15f, 0.2f, 1));
    auto high = std::make_shared<Material>("high trap", glm::vec4(0.6f, 0.05f, 0.1f, 1));
    // A piece spans -7.5 to 7.5 degrees about its own direction. The next one, turned by 15, spans
    // 7.5 to 22.5, so 24 pieces close the ring.
    auto piece = MeshFactory::RingSector(0.6f, 2.4f, -7.5f, 15, 0.4f);
    auto tallPiece = MeshFactory::RingSector(0.6f, 2.4f, -7.5f, 15, 0.8f);

    auto& tower = SceneObject::Create("MainCilinder");
    scene.tower = &tower.GetTransform();
    for (int p = 0; p < 33; ++p) {
        auto& platform = SceneObject::Create("platform", scene.tower);
        platform.GetTransform().SetLocalPosition({0, 0.1f - 2.4f * p, 0});
        // 37 is not a multiple of 15, so the seams of neighbouring platforms do not line up.
        platform.GetTransform().SetLocalEulerAngles({0, 37.0f * p, 0});
        for (int i = 0; i < 24; ++i) {
            auto& o = SceneObject::Create("piece", &platform.GetTransform());
            o.GetTransform().SetLocalEulerAngles({0, 15.0f * i, 0});
            // 7 and 12 share no factor, so the 24 pieces take each value from 0 to 11 twice: 2
            // high traps, 4 traps and 18 plain pieces per platform. On platform 0, piece 0 gives 0
            // (high), piece 1 gives 7 (plain) and piece 2 gives 14 % 12 = 2 (trap).
            int kind = (i * 7 + p * 3) % 12;
            if (kind == 0) {
                o.AddComponent<MeshRenderer>(tallPiece, high);
            } else {
                o.AddComponent<MeshRenderer>(piece, kind < 3 ? trap : plain);
            }
        }
    }
    auto& column = SceneObject::Create("column", scene.tower);
    column.GetTransform().SetLocalPosition({0, -38, 0});
    column.AddComponent<MeshRenderer>(
        MeshFactory::Cylinder(0.5f, 82),
        std::make_shared<Material>("column", glm::vec4(0.95f, 0.9f, 0.8f, 1)));
    auto wallMesh = MeshFactory::Cylinder(12, 9.6f, 48, false);  // an open shaft
    auto wall = std::make_shared<Material>("wall", glm::vec4(1));
    wall->mainTexture =
        TextureFactory::Stripes(64, 64, {0.15f, 0.2f, 0.35f, 1}, {0.2f, 0.28f, 0.45f, 1}, 8);
    // The camera stands 8 from the axis, inside the wall's radius of 12, so the inner side has to
    // be drawn.
    wall->twoSided = true;
    for (int w = 0; w < 11; ++w) {
        auto& o = SceneObject::Create("wall", scene.tower);
        // The step equals the segment's height, so the segments meet end to end.
        o.GetTransform().SetLocalPosition({0, -9.6f * w, 0});
        o.AddComponent<MeshRenderer>(wallMesh, wall);
    }

    // The hero: a ball with its animator, shield and trail.
    auto& hero = SceneObject::Create("Player");
    // The ball's radius is 0.25, so its lowest point is at 0.1, the height of the top platform's
    // origin; 1.5 is midway between the ring's radii, 0.6 and 2.4.
    hero.GetTransform().SetPosition({0, 0.35f, -1.5f});
    hero.AddComponent<MeshRenderer>(
        MeshFactory::Icosphere(0.25f, 2),
        std::make_shared<Material>("skin", glm::vec4(1, 0.85f, 0.1f, 1)));
    hero.AddComponent<Animator>()
        .Add(AnimatorMotion::Squash("contact"))
        .Add(AnimatorMotion::Stretch("speed"))
        .Add(AnimatorMotion::Hide("death"));
    auto& trail = SceneObject::Create("tail", &hero.GetTransform());
    auto& ps = trail.AddComponent<ParticleSystem>();
    // At 60 per second and half a second of life, about 30 particles are alive once the trail has
    // filled.
    ps.rateOverTime = 60;
    ps.startLifetime = 0.5f;
    ps.startSize = 0.2f;
    ps.startSpeed = 0.5f;
    ps.simulationSpace = SimulationSpace::World;
    ps.colorOverLifetime = ColorGradient{{0, glm::vec4(1)}, {1, glm::vec4(1, 1, 1, 0)}};

    // Splats where the hero landed.
    auto splat = std::make_shared<Material>("splat", glm::vec4(1));
    splat->mainTexture =
        TextureFactory::Blobs(64, 64, {1, 1, 1, 0}, {{1, 0.8f, 0.1f, 1}}, 5, 0.1f, 0.2f, 2);
    // The texture's background has zero alpha, so the quad needs blending to show only the blobs.
    splat->renderMode = RenderMode::Transparent;
    splat->depthOffset = 1;
    splat->renderQueue = 1;
    auto quad = MeshFactory::Quad(0.5f, 0.5f);
    for (int d = 0; d < 6; ++d) {
        // The first three children are the top three platforms, and each gets two decals: 0 and 3
        // share the top one, at x -0.7 and 0.2, too far apart for the 0.5 wide quads to overlap.
        auto& o = SceneObject::Create("decal", &scene.tower->GetChild(static_cast<size_t>(d % 3)));
        o.GetTransform().SetLocalPosition({0.3f * d - 0.7f, 0.001f, -1.5f});
        o.GetTransform().SetLocalEulerAngles({90, 0, 0});
        o.AddComponent<MeshRenderer>(quad, splat);
    }

    // The HUD.
    auto& canvasObject = CreateUiObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    Transform* root = &canvasObject.GetTransform();
    scene.score = Label(root, "scoreLabel", "0", {0.5f, 1}, {0, -80}, 36).GetComponent<Text>();
    Label(root, "bestLabel", "最高分: 1250", {0.5f, 1}, {0, -120}, 18);
    Label(root, "currentLevelLabel", "5", {0.5f, 1}, {-110, -40}, 18);
    Label(root, "nextLevelLabel", "6", {0.5f, 1}, {110, -40}, 18);
    Label(root, "percentLabel", "48% 完成率", {0.5f, 1}, {0, -150}, 14);
    Label(root, "coinsLabel", "120", {1, 1}, {-60, -20}, 18);
    auto& bar = CreateUiObject("progress", root);
    auto& barRect = bar.GetTransformAs<RectTransform>();
    barRect.SetAnchors({0.5f, 1}, {0.5f, 1});
    barRect.SetSizeDelta({180, 12});
    barRect.SetAnchoredPosition({0, -40});
    bar.AddComponent<Image>().color = {0, 0, 0, 0.4f};
    auto& fill = CreateUiObject("fill", &bar.GetTransform());
    auto& fillRect = fill.GetTransformAs<RectTransform>();
    // Stretched over the whole bar with no extra size; progress is shown through fillAmount, not
    // by resizing.
    fillRect.SetAnchors({0, 0}, {1, 1});
    fillRect.SetSizeDelta({0, 0});
    scene.progress = &fill.AddComponent<Image>();
    scene.progress->type = ImageType::Filled;
    scene.progress->fillAmount = 0.5f;
    auto& coin = CreateUiObject("coin", root);
    auto& coinRect = coin.GetTransformAs<RectTransform>();
    coinRect.SetAnchors({1, 1}, {1, 1});
    coinRect.SetSizeDelta({24, 24});
    coinRect.SetAnchoredPosition({-20, -20});
    coin.AddComponent<Image>().color = {1, 0.8f, 0, 1};
    SceneObject::Create("ShowFps").AddComponent<FpsLabel>();
    return scene;
}

}  // namespace bench_render
