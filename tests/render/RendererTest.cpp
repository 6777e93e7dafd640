// The renderer in a real GL ES context: instanced batches as single draw calls, shared
// materials, render-to-texture, the mesh shader's rim and fog, and GPU copies that survive a new
// context.

#include "GlFixture.h"

#include <glm/gtx/string_cast.hpp>

#include <cmath>

using namespace engine;
using render_test::GlFixture;
using render_test::Pixels;

namespace {

bool Near(const glm::vec4& a, const glm::vec3& b, float tol = 0.08f) {
    return glm::length(glm::vec3(a) - b) < tol;
}

class RendererTest : public GlFixture {
protected:
    Camera* camera = nullptr;
    void SetUp() override {
        GlFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto& cam = SceneObject::Create("camera");
        cam.GetTransform().SetPosition({0, 0, -10});
        camera = &cam.AddComponent<Camera>();
        camera->backgroundColor = {0, 0, 0, 1};
    }
    // An unlit quad of `color` at (x, y) in the camera's view plane z = 0.
    MeshRenderer& Quad(glm::vec2 at, std::shared_ptr<Material> m, float size = 1) {
        static std::shared_ptr<Mesh> quad = MeshFactory::Quad();
        auto& o = SceneObject::Create("quad");
        o.GetTransform().SetPosition({at, 0});
        o.GetTransform().SetLocalScale(glm::vec3(size));
        return o.AddComponent<MeshRenderer>(quad, std::move(m));
    }
    static std::shared_ptr<Material> Unlit(glm::vec4 c) {
        auto m = std::make_shared<Material>("unlit", c);
        m->lit = false;
        return m;
    }
    // The screen pixel of a world point.
    glm::ivec2 PixelOf(glm::vec3 world) const {
        glm::vec3 s = camera->WorldToScreenPoint(world);
        return {static_cast<int>(s.x), static_cast<int>(s.y)};
    }
};

TEST_F(RendererTest, RenderersSharingMeshAndMaterialAreOneDrawCall) {
    auto red = Unlit({1, 0, 0, 1});
    auto green = Unlit({0, 1, 0, 1});
    // A 10 × 10 grid inside the view, the first six rows red.
    for (int i = 0; i < 100; ++i) {
        Quad({-2.25f + 0.5f * (i % 10), -2.25f + 0.5f * (i / 10)}, i < 60 ? red : green, 0.4f);
    }
    Pixels p = Frame();
    EXPECT_EQ(renderer->LastFrame().drawCalls, 2u);
    EXPECT_EQ(renderer->LastFrame().instances, 100u);
    EXPECT_EQ(renderer->LastFrame().culled, 0u);
    // A red and a green quad where they were put.
    glm::ivec2 r = PixelOf({-2.25f, -2.25f, 0}), g = PixelOf({2.25f, 2.25f, 0});
    EXPECT_TRUE(Near(p.At(r.x, r.y), {1, 0, 0}));
    EXPECT_TRUE(Near(p.At(g.x, g.y), {0, 1, 0}));
}

TEST_F(RendererTest, ChangingASharedMaterialsTextureChangesEveryRenderer) {
    auto shared = Unlit({1, 1, 1, 1});
    shared->mainTexture = TextureFactory::Solid(4, 4, {1, 1, 0, 1});
    Quad({-2, 0}, shared);
    Quad({2, 0}, shared);
    Pixels before = Frame();
    glm::ivec2 a = PixelOf({-2, 0, 0}), b = PixelOf({2, 0, 0});
    EXPECT_TRUE(Near(before.At(a.x, a.y), {1, 1, 0}));
    shared->mainTexture = TextureFactory::Solid(4, 4, {0, 0, 1, 1});
    Pixels after = Frame();
    EXPECT_TRUE(Near(after.At(a.x, a.y), {0, 0, 1}));
    EXPECT_TRUE(Near(after.At(b.x, b.y), {0, 0, 1}));
}

TEST_F(RendererTest, TransparentObjectsBlendOverWhatIsBehind) {
    Quad({0, 0}, Unlit({0, 0, 1, 1}), 4);
    auto glass = Unlit({1, 0, 0, 0.5f});
    glass->renderMode = RenderMode::Transparent;
    auto& front = Quad({0, 0}, glass, 2);
    front.GetTransform().SetPosition({0, 0, -1});
    Pixels p = Frame();
    glm::ivec2 c = PixelOf({0, 0, 0});
    EXPECT_TRUE(Near(p.At(c.x, c.y), {0.5f, 0, 0.5f}, 0.05f));
    EXPECT_EQ(p.At(c.x, c.y).a, 1.0f) << "the framebuffer stays opaque";
}

TEST_F(RendererTest, ACameraDrawsIntoARenderTextureThatOthersShow) {
    // An icon camera looking at a green quad far away from the main view.
    auto& iconCam = SceneObject::Create("icon camera");
    iconCam.GetTransform().SetPosition({100, 0, -5});
    auto& cam = iconCam.AddComponent<Camera>();
    cam.targetTexture = std::make_shared<RenderTexture>(64, 64, "icon");
    cam.backgroundColor = {1, 1, 1, 1};
    auto& subject = Quad({100, 0}, Unlit({0, 1, 0, 1}));
    subject.GetTransform().SetLocalScale(glm::vec3(1.5f));
    // The main view shows the icon on a quad.
    auto screen = Unlit({1, 1, 1, 1});
    screen->mainTexture = cam.targetTexture;
    Quad({0, 0}, screen, 6);
    Pixels p = Frame();
    glm::ivec2 c = PixelOf({0, 0, 0});
    EXPECT_TRUE(Near(p.At(c.x, c.y), {0, 1, 0})) << "the icon's middle";
    glm::ivec2 edge = PixelOf({2.8f, 2.8f, 0});
    EXPECT_TRUE(Near(p.At(edge.x, edge.y), {1, 1, 1})) << "the icon's background";
    // And it reads back on the CPU (skin icons are made this way).
    auto icon = renderer->ReadPixels(*cam.targetTexture);
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(Near(icon->GetPixel(32, 32), {0, 1, 0}));
    EXPECT_TRUE(Near(icon->GetPixel(1, 1), {1, 1, 1}));
}

TEST_F(RendererTest, ParticlesDrawAsOneInstancedCallPerSystem) {
    auto& fx = SceneObject::Create("sparks");
    auto& ps = fx.AddComponent<ParticleSystem>();
    ps.rateOverTime = 0;
    ps.startSpeed = 0;
    ps.startSize = 3;
    ps.startColor = {1, 0.5f, 0, 1};
    ps.Emit(50);
    Pixels p = Frame();
    EXPECT_EQ(renderer->LastFrame().drawCalls, 1u);
    EXPECT_EQ(renderer->LastFrame().particles, 50u);
    glm::ivec2 c = PixelOf({0, 0, 0});
    EXPECT_GT(p.At(c.x, c.y).r, 0.5f) << "additive sparks light the middle";
}

// The mesh shader's rim and fog, on an unlit sphere seen straight on: where the surface faces the
// eye it keeps its colour, near the silhouette a rim inks it (dark on a light surface, light on a
// dark one) by its strength, and fog blends towards the fog colour by the eye distance.
TEST_F(RendererTest, TheRimInksSilhouettesAndTheFogFadesDistance) {
    const glm::vec3 light{0.9f, 0.9f, 0.9f}, dark{0.2f, 0.2f, 0.4f};
    const glm::vec3 darkInk{0.09f, 0.10f, 0.19f}, lightInk{1.0f, 0.95f, 0.82f};
    const glm::vec3 fogColor{0, 1, 0};
    struct Case {
        const char* name;
        glm::vec3 color;
        float rim;
        bool fog;
        float fogStart, fogEnd;  // world units; the sphere's front is 8 from the eye
        glm::vec3 facing;        // where the surface faces the eye
        glm::vec3 edge;          // near the silhouette
    } cases[] = {
        {"no rim, no fog", light, 0, false, 0, 0, light, light},
        {"a full rim on a light surface", light, 1, false, 0, 0, light, darkInk},
        {"a full rim on a dark surface", dark, 1, false, 0, 0, dark, lightInk},
        {"half a rim", light, 0.5f, false, 0, 0, light, (light + darkInk) * 0.5f},
        {"fog ends before the sphere", light, 0, true, 0, 4, fogColor, fogColor},
        // The point near the silhouette is 9.64 units from the eye: (9.64 - 2) / 12 into the fog.
        {"the sphere halfway into the fog", light, 0, true, 2, 14, glm::mix(light, fogColor, 0.5f),
         glm::mix(light, fogColor, 0.637f)},
        {"the fog starts behind the sphere", light, 0, true, 20, 30, light, light},
    };
    auto material = std::make_shared<Material>("ball", glm::vec4(1));
    material->lit = false;
    auto& ball = SceneObject::Create("ball");
    ball.AddComponent<MeshRenderer>(MeshFactory::Icosphere(2, 4), material);
    // The front (facing the eye at z = -10) and a point 74 degrees round, where the surface
    // turns away from the eye (the silhouette is at 78).
    const glm::ivec2 front = PixelOf({0, 0, -2});
    const float turned = glm::radians(74.0f);
    const glm::ivec2 edge = PixelOf({2 * std::sin(turned), 0, -2 * std::cos(turned)});
    RenderScene& scene = RenderScene::Current();
    for (const Case& c : cases) {
        material->color = glm::vec4(c.color, 1);
        material->rim = c.rim;
        scene.fog = c.fog;
        scene.fogColor = fogColor;
        scene.fogStart = c.fogStart;
        scene.fogEnd = c.fogEnd;
        Pixels p = Frame();
        EXPECT_TRUE(Near(p.At(front.x, front.y), c.facing, 0.05f))
            << c.name << ": facing the eye " << glm::to_string(p.At(front.x, front.y));
        EXPECT_TRUE(Near(p.At(edge.x, edge.y), c.edge, 0.05f))
            << c.name << ": near the silhouette " << glm::to_string(p.At(edge.x, edge.y));
    }
}

TEST_F(RendererTest, MeshesAndTexturesComeBackAfterTheContextIsReplaced) {
    auto m = Unlit({1, 1, 1, 1});
    m->mainTexture = TextureFactory::Solid(2, 2, {0, 1, 1, 1});
    Quad({0, 0}, m, 2);
    Pixels first = Frame();
    glm::ivec2 c = PixelOf({0, 0, 0});
    ASSERT_TRUE(Near(first.At(c.x, c.y), {0, 1, 1}));
    // A new window and context (an Android resume): the old GL names are stale.
    renderer->Shutdown();
    window.Close();
    WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    ASSERT_TRUE(window.Open(options, std::nullopt));
    ASSERT_TRUE(renderer->Start());
    Pixels second = Frame();
    EXPECT_TRUE(Near(second.At(c.x, c.y), {0, 1, 1}));
    EXPECT_GE(renderer->LastFrame().meshUploads, 1u);
    EXPECT_GE(renderer->LastFrame().textureUploads, 1u);
}

}  // namespace
