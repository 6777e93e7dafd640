#include "game/prefabs/SkinIcons.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Render.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Sprite.h"
#include "game/prefabs/GameContent.h"

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Skin models stand with +z up and face +x; this turn makes them stand upright facing the
// studio camera (the hero wears them the same way), a little turned for a three-quarter view.
const glm::vec3 kModelEuler{-90.0f, 0.0f, 90.0f};
constexpr float kThreeQuarterDegrees = 25.0f;
constexpr float kFieldOfView = 30.0f;  // degrees
constexpr float kElevationDegrees = 15.0f;
constexpr float kMargin = 1.2f;  // room around the model's largest extent
// Where the studio stands: far from anything of the scene, which its camera does not draw.
const glm::vec3 kStudio{0.0f, 5000.0f, 0.0f};

// Share of the colour kept by the grey icon, and how much light it keeps.
constexpr float kGreySaturation = 0.12f;
constexpr float kGreyBrightness = 0.55f;

}  // namespace

SkinIcons::SkinIcons(engine::Engine& e, UnitsConfig& table) : engine(e), skins(table) {
    for (size_t i = 0; i < skins.mesh.size(); ++i) {
        skins.icon.push_back(engine::Sprite::Create(nullptr, fmt::format("icon{}", i)));
        skins.grey.push_back(engine::Sprite::Create(nullptr, fmt::format("grey{}", i)));
        skins.bigIcon.push_back(engine::Sprite::Create(nullptr, fmt::format("bigIcon{}", i)));
    }
    engine.AddSystem(this);
}

SkinIcons::~SkinIcons() {
    engine.RemoveSystem(this);
}

void SkinIcons::NeedCurrent() {
    if (!engine::Engine::HasCurrent())
        return;
    const GameContent* content = engine::Engine::Current().FindService<GameContent>();
    if (content && content->Icons())
        content->Icons()->Need();
}

void SkinIcons::Render() {
    if (painted)
        return;
    const engine::Renderer* renderer = engine::Renderer::Find(engine);
    if (!renderer || !renderer->Ready())
        return;
    if (needed) {
        Paint();
    } else if (firstFrameShown) {
        PaintSkins(kSkinsPerFrame);
    }
    firstFrameShown = true;
}

std::shared_ptr<engine::Texture> SkinIcons::Greyed(const engine::Texture& picture) {
    auto out = std::make_shared<engine::Texture>(picture.Width(), picture.Height(),
                                                 engine::TextureFormat::Rgba8, picture.name);
    const std::vector<uint8_t>& in = picture.Pixels();
    std::vector<uint8_t>& px = out->MutablePixels();
    const int channels = picture.Channels();
    for (size_t p = 0, n = static_cast<size_t>(picture.Width()) * picture.Height(); p < n; ++p) {
        const uint8_t* src = &in[p * static_cast<size_t>(channels)];
        const float r = src[0], g = channels == 4 ? src[1] : src[0],
                    b = channels == 4 ? src[2] : src[0];
        const float luma = 0.299f * r + 0.587f * g + 0.114f * b;
        const float rgb[3] = {r, g, b};
        for (int c = 0; c < 3; ++c) {
            const float v = (luma + (rgb[c] - luma) * kGreySaturation) * kGreyBrightness;
            px[p * 4 + static_cast<size_t>(c)] =
                static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
        }
        px[p * 4 + 3] = channels == 4 ? src[3] : 255;
    }
    return out;
}

bool SkinIcons::Paint() {
    return PaintSkins(skins.mesh.size());
}

bool SkinIcons::PaintSkins(size_t count) {
    if (painted)
        return true;
    engine::Renderer* renderer = engine::Renderer::Find(engine);
    if (!renderer || !renderer->Ready())
        return false;

    // The studio: the model and its camera, on a layer of their own, for the length of this
    // call. Deactivated before it returns, so no other camera ever sees it.
    engine::SceneObject& studio = engine::SceneObject::Create("skin icon studio");
    studio.GetTransform().SetPosition(kStudio);
    engine::SceneObject& model = engine::SceneObject::Create("model", &studio.GetTransform());
    model.layer = studioLayer;
    const glm::quat turn = engine::rotation::Euler({0.0f, kThreeQuarterDegrees, 0.0f}) *
                           engine::rotation::Euler(kModelEuler);
    model.GetTransform().SetRotation(turn);
    auto& look = model.AddComponent<engine::MeshRenderer>();
    engine::SceneObject& lens = engine::SceneObject::Create("camera", &studio.GetTransform());
    auto& camera = lens.AddComponent<engine::Camera>();
    camera.cullingMask = 1u << studioLayer;
    camera.fieldOfView = kFieldOfView;
    camera.nearClipPlane = 0.01f;
    camera.farClipPlane = 100.0f;
    camera.backgroundColor = glm::vec4(0.0f);
    auto small = std::make_shared<engine::RenderTexture>(iconPixels, iconPixels, "skin icon");
    auto large =
        std::make_shared<engine::RenderTexture>(bigIconPixels, bigIconPixels, "skin big icon");

    const size_t total = std::min(skins.mesh.size(), skins.icon.size());
    const size_t end = std::min(total, nextSkin + count);
    for (size_t i = nextSkin; i < end; ++i) {
        const auto& mesh = skins.mesh[i];
        if (!mesh)
            continue;
        look.mesh = mesh;
        look.sharedMaterial = nullptr;
        if (i < skins.material.size() && skins.material[i]) {
            // A picture on its own backdrop needs no silhouette rim; at the studio's close
            // view the rim would ink whole sides of the model.
            look.sharedMaterial = skins.material[i]->Clone();
            look.sharedMaterial->rim = 0.0f;
        }
        // Frame the model's bounding sphere, seen a little from above.
        const engine::Bounds box = mesh->GetBounds().Transformed(glm::mat4_cast(turn));
        const glm::vec3 centre = kStudio + box.Center();
        // The largest extent frames the model: the bounding sphere of a box or a cone would
        // leave the picture mostly empty.
        const glm::vec3 size = box.Size();
        const float radius = std::max(0.5f * std::max({size.x, size.y, size.z}), 0.01f);
        const float distance = kMargin * radius / std::sin(glm::radians(kFieldOfView * 0.5f));
        const glm::vec3 back =
            engine::rotation::Euler({kElevationDegrees, 0.0f, 0.0f}) * glm::vec3(0.0f, 0.0f, -1.0f);
        lens.GetTransform().SetPositionAndRotation(centre + back * distance,
                                                   engine::rotation::LookRotation(-back));

        camera.targetTexture = small;
        renderer->RenderCamera(camera);
        std::shared_ptr<engine::Texture> icon = renderer->ReadPixels(*small);
        camera.targetTexture = large;
        renderer->RenderCamera(camera);
        std::shared_ptr<engine::Texture> big = renderer->ReadPixels(*large);
        if (!icon || !big)
            continue;
        icon->name = skins.icon[i]->name;
        big->name = skins.bigIcon[i]->name;
        std::shared_ptr<engine::Texture> grey = Greyed(*icon);
        grey->name = skins.grey[i]->name;
        skins.icon[i]->texture = std::move(icon);
        skins.grey[i]->texture = std::move(grey);
        skins.bigIcon[i]->texture = std::move(big);
    }
    camera.targetTexture = nullptr;
    studio.SetActive(false);
    engine::Destroy(studio);
    nextSkin = end;
    painted = nextSkin == total;
    if (painted)
        engine::Log::Infof("SkinIcons: {} skins drawn", skins.icon.size());
    return painted;
}
