#include "game/scene/ScreensBuilder.h"

#include "engine/core/Engine.h"
#include "engine/core/ObjectMemory.h"
#include "engine/script/DebugRegistry.h"
#include "engine/ui/Ui.h"
#include "game/bridge/AdsAnaliticsManager.h"
#include "game/bridge/AdsManagerInfo.h"
#include "game/prefabs/GameContent.h"
#include "game/scene/Controls.h"
#include "game/scene/MenuBuilder.h"
#include "game/scene/RevealBuilder.h"
#include "game/scene/ShopBuilder.h"
#include "game/scene/UiKit.h"
#include "game/scene/UiSprites.h"
#include "game/ui/FocusedControl.h"
#include "game/ui/GameOverMenu.h"
#include "game/ui/NextLevelMenu.h"
#include "game/ui/RestartButton.h"

#include <string>

namespace {

using Controls::Bind;
using Controls::Control;
using Controls::RegisterCall;
using engine::SceneObject;
using UiKit::Element;
using UiKit::Label;
using UiKit::Panel;

// Above the HUD's canvas: the screens cover it and take the pointer first.
constexpr int kScreensSortingOrder = 10;

const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kTitleGold{1.0f, 0.86f, 0.25f, 1.0f};
const glm::vec4 kFailBackdrop{0.0f, 0.0f, 0.0f, 0.62f};
const glm::vec4 kFinishBackdrop{0.02f, 0.05f, 0.15f, 0.45f};
const glm::vec4 kReviveGreen{0.18f, 0.72f, 0.36f, 1.0f};
const glm::vec4 kRestartOrange{0.96f, 0.55f, 0.16f, 1.0f};
const glm::vec4 kFocusRim{1.0f, 1.0f, 1.0f, 0.95f};

// The frame around a control with the keyboard focus: drawn just before (under) the control,
// a little larger, so it shows as a bright rim. Inactive until FocusedControl shows it.
SceneObject& FocusRing(engine::Transform& parent, glm::vec2 at, glm::vec2 controlSize) {
    SceneObject& ring = Element("focusRing", parent, {0.5f, 0.5f}, at, controlSize + 10.0f);
    ring.AddComponent<engine::Image>(UiSprites::Rounded(), kFocusRim).raycastTarget = false;
    ring.SetActive(false);
    return ring;
}

SceneObject& BuildFinishMenu(engine::Transform& canvas) {
    SceneObject& screen = Panel("finishMenu", canvas);
    screen.AddComponent<engine::Image>().color = kFinishBackdrop;
    NextLevelMenu& controller = screen.AddComponent<NextLevelMenu>();
    SceneObject& title =
        Element("finishLabel", screen.GetTransform(), {0.5f, 0.5f}, {0, 110}, {340, 70});
    controller.finishLabel = &Label(title, "", 40, kTitleGold);
    screen.SetActive(false);
    return screen;
}

SceneObject& BuildFailureMenu(engine::Transform& canvas) {
    SceneObject& screen = Panel("GameOverMenu", canvas);
    screen.AddComponent<engine::Image>().color = kFailBackdrop;
    GameOverMenu& controller = screen.AddComponent<GameOverMenu>();
    Label(Element("title", screen.GetTransform(), {0.5f, 0.5f}, {0, 170}, {320, 60}), "失败了!", 42,
          kWhite);

    // The revive offer: shown again by the screen every frame it is active.
    SceneObject& video = Element("video", screen.GetTransform(), {0.5f, 0.5f}, {0, 30}, {240, 64});
    controller.video = &video;
    SceneObject& reviveRing = FocusRing(video.GetTransform(), {0, 0}, {240, 64});
    SceneObject& revive = Panel("Revive", video.GetTransform());
    engine::Button& reviveButton =
        Control(revive, "看视频复活", kReviveGreen, Bind(controller, &GameOverMenu::Revive));

    SceneObject& restartRing = FocusRing(screen.GetTransform(), {0, -70}, {200, 54});
    SceneObject& restart =
        Element("RestartButton", screen.GetTransform(), {0.5f, 0.5f}, {0, -70}, {200, 54});
    RestartButton& restarter = restart.AddComponent<RestartButton>();
    engine::Button& restartButton =
        Control(restart, "重新开始", kRestartOrange, Bind(restarter, &RestartButton::Restart));

    // Keys on a desktop: the focus starts on restarting, so Space or Enter right after a
    // failure plays again rather than starting a video by surprise.
    FocusedControl& keys = screen.AddComponent<FocusedControl>();
    keys.controls = {&reviveButton, &restartButton};
    keys.rings = {&reviveRing, &restartRing};
    keys.firstFocus = 1;

    // The screen is inactive at scene start, so its early set-up runs only when first shown;
    // the call is registered here so scripts can name it from the first frame.
    RegisterCall("GameOverMenu.Revive", "requests a rewarded video that revives the hero",
                 controller, &GameOverMenu::Revive);
    screen.SetActive(false);
    return screen;
}

}  // namespace

void ScreensBuilder::BuildManagers() {
    {
        // Every load makes a bridge and each one stays for the rest of the process: on the heap
        // it keeps only its own blocks alive, not a share of the scene's memory.
        engine::object_memory::HeapScope heap;
        SceneObject::Create("AdsManagerInfo").AddComponent<AdsManagerInfo>();
    }
    SceneObject::Create("AdsAnaliticsManager").AddComponent<AdsAnaliticsManager>();
}

ScreensBuilder::Screens ScreensBuilder::Build() {
    engine::ClickResolver::Install(engine::Engine::Current());

    engine::Transform& canvas = UiKit::Canvas("ScreensCanvas", kScreensSortingOrder).GetTransform();

    Screens screens;
    const MenuBuilder::StartMenu start = MenuBuilder::BuildStartMenu(canvas);
    screens.menu = start.menu;
    screens.shopPanel = start.shopPanel;
    screens.finishMenu = &BuildFinishMenu(canvas);
    screens.GameOverMenu = &BuildFailureMenu(canvas);
    ShopBuilder::Build(*screens.shopPanel, GameContent::Current());
    // Active as built so their early set-ups register them; they hide themselves there.
    RevealBuilder::Build(canvas, GameContent::Current());
    MenuBuilder::BuildRatePrompt(canvas);
    MenuBuilder::BuildOverlays(canvas);
    return screens;
}
