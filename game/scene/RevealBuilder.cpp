/*
 * Builds the new-skin reveal and registers the scripted calls that open and close it. The
 * NewSkinMenu component is made first, then given the glow and icon images, so that it can work on
 * them later. The close button and the scripted Hide both end in the component's Hide method, each
 * through a Ref tested on every call.
 */
#include "game/scene/RevealBuilder.h"

#include "engine/core/Engine.h"
#include "engine/script/DebugRegistry.h"
#include "engine/ui/Ui.h"
#include "game/data/GameConfig.h"
#include "game/prefabs/GameContent.h"
#include "game/scene/UiKit.h"
#include "game/scene/UiPictures.h"
#include "game/ui/NewSkinMenu.h"

#include <fmt/format.h>

#include <string>

namespace {

using engine::SceneObject;
using UiKit::Element;
using UiKit::Label;
using UiKit::Panel;

const glm::vec4 kBackdrop{0.02f, 0.03f, 0.1f, 0.82f};
const glm::vec4 kGlow{1.0f, 0.86f, 0.35f, 0.9f};
const glm::vec4 kTitleGold{1.0f, 0.86f, 0.25f, 1.0f};
const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kCloseGreen{0.18f, 0.72f, 0.36f, 1.0f};
constexpr int kGlowRays = 12;

void RegisterRevealCalls(NewSkinMenu& reveal, size_t skins) {
    engine::Ref<NewSkinMenu> ref(&reveal);
    auto& registry = engine::Engine::Current().Service<engine::DebugRegistry>();
    // Converted to int before subtracting, because an unsigned 0 - 1 would wrap. With no skins
    // this is -1, and since 0 > -1 every index is refused.
    const int last = static_cast<int>(skins) - 1;
    registry.RegisterCall(
        "NewSkinMenu.Show", fmt::format("[index 0..{}]: opens the reveal for the skin", last),
        [ref, last](const nlohmann::json& args) -> std::string {
            if (!args.is_array() || args.size() != 1 || !args[0].is_number_integer())
                return fmt::format("expects one skin index from 0 to {} in args", last);
            const auto index = args[0].get<int64_t>();
            // Compared as a 64-bit value, so the narrowing cast in the Show call below cannot
            // change the index.
            if (index < 0 || index > last)
                return fmt::format("skin index {} is out of range 0 to {}", index, last);
            NewSkinMenu* r = ref.Get();
            if (!r)
                return "the scene has no new-skin reveal";
            r->Show(static_cast<int>(index));
            return {};
        });
    registry.RegisterCall("NewSkinMenu.Hide", "closes the reveal",
                          [ref](const nlohmann::json&) -> std::string {
                              NewSkinMenu* r = ref.Get();
                              if (!r)
                                  return "the scene has no new-skin reveal";
                              r->Hide();
                              return {};
                          });
}

}  // namespace

NewSkinMenu& RevealBuilder::Build(engine::Transform& canvas, GameContent& content) {
    SceneObject& screen = Panel("NewSkinMenu", canvas);
    // Besides darkening the screen, this image catches the pointer, so the game underneath is not
    // pressed or dragged.
    screen.AddComponent<engine::Image>().color = kBackdrop;
    NewSkinMenu& reveal = screen.AddComponent<NewSkinMenu>();
    reveal.gameConfig = content.config;
    engine::Transform& t = screen.GetTransform();

    Label(Element("title", t, {0.5f, 0.5f}, {0, 215}, {320, 56}), "获得新皮肤!", 34, kTitleGold);
    SceneObject& glow = Element("glow", t, {0.5f, 0.5f}, {0, 0}, {330, 330});
    // The picture is requested from the content by name, with a function that can draw it.
    const auto& sunburst = content.Picture(
        "reveal glow", [] { return UiPictures::Sunburst(256, kGlow, kGlowRays, "glow"); });
    auto& halo = glow.AddComponent<engine::Image>(engine::Sprite::Create(sunburst, "glow"));
    halo.raycastTarget = false;
    reveal.glow = &halo;
    SceneObject& icon = Element("icon", t, {0.5f, 0.5f}, {0, 0}, {190, 190});
    // No sprite is set here; the aspect setting keeps icons that are not square from being
    // stretched to 190 by 190.
    auto& picture = icon.AddComponent<engine::Image>();
    picture.preserveAspect = true;
    picture.raycastTarget = false;
    reveal.icon = &picture;

    SceneObject& close = Element("Hide", t, {0.5f, 0.5f}, {0, -215}, {200, 58});
    close.AddComponent<engine::Image>().color = kCloseGreen;
    engine::Ref<NewSkinMenu> ref(&reveal);
    close.AddComponent<engine::Button>([ref] {
        if (NewSkinMenu* r = ref.Get())
            r->Hide();
    });
    Label(Panel("caption", close.GetTransform()), "收下", 22, kWhite);

    // The number of skins is read once, here, from the large icons. Without a config it is 0, so
    // the calls exist but Show refuses every index.
    RegisterRevealCalls(reveal, content.config ? content.config->skins.bigIcon.size() : 0);
    return reveal;
}
