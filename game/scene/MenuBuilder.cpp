/*
 * Builds the start menu, the rate prompt and the optional frame-rate overlays. Each build function
 * creates the controlling component before the buttons, because the buttons bind to its methods,
 * and then hands it references to the objects it drives. A press runs a controller method, and the
 * same methods are registered as scripted calls. Handlers written out here hold an engine Ref and
 * test it on each call before touching the component. MenuSettings is read while the objects are
 * being built, so its values have to be set before these functions run.
 */
#include "game/scene/MenuBuilder.h"

#include "engine/core/Engine.h"
#include "engine/script/DebugRegistry.h"
#include "engine/ui/Ui.h"
#include "game/prefabs/GameContent.h"
#include "game/scene/Controls.h"
#include "game/scene/MenuSettings.h"
#include "game/scene/UiKit.h"
#include "game/scene/UiSprites.h"
#include "game/ui/FPSDisplay.h"
#include "game/ui/MainMenu.h"
#include "game/ui/RateMenu.h"
#include "game/ui/SettingsButton.h"
#include "game/ui/ShowFps.h"
#include "game/ui/VIdeOAD.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using Controls::Bind;
using Controls::Control;
using Controls::RegisterCall;
using engine::SceneObject;
using UiKit::Element;
using UiKit::Label;
using UiKit::Panel;

// Colours are red, green, blue and alpha, each from 0 to 1; an alpha below 1 lets what lies behind
// show through.
const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kTitleGold{1.0f, 0.86f, 0.25f, 1.0f};
const glm::vec4 kCoinsBlue{0.2f, 0.5f, 0.95f, 1.0f};
const glm::vec4 kHintStrip{0.0f, 0.0f, 0.0f, 0.4f};
const glm::vec4 kMenuButton{0.13f, 0.16f, 0.3f, 0.92f};
const glm::vec4 kSubButton{0.24f, 0.34f, 0.62f, 1.0f};
const glm::vec4 kShopPurple{0.62f, 0.3f, 0.86f, 1.0f};
const glm::vec4 kPanelBackdrop{0.0f, 0.0f, 0.0f, 0.55f};
const glm::vec4 kShopBackdrop{0.06f, 0.07f, 0.14f, 0.94f};
const glm::vec4 kCard{0.12f, 0.15f, 0.28f, 0.97f};
const glm::vec4 kSwitchOn{0.18f, 0.72f, 0.36f, 1.0f};
const glm::vec4 kSwitchOff{0.45f, 0.47f, 0.52f, 1.0f};
const glm::vec4 kBackOrange{0.96f, 0.55f, 0.16f, 1.0f};
const glm::vec4 kDebugRed{0.8f, 0.22f, 0.22f, 1.0f};
const glm::vec4 kStarUnlit{1.0f, 1.0f, 1.0f, 0.28f};
const glm::vec4 kStarLit{1.0f, 0.8f, 0.15f, 1.0f};

// Anchors are fractions of the parent's size with y growing upwards, so an offset down from a top
// anchor is negative and one up from the bottom is positive.
const glm::vec2 kTopLeft{0.0f, 1.0f};
const glm::vec2 kTopRight{1.0f, 1.0f};
const glm::vec2 kCentre{0.5f, 0.5f};
const glm::vec2 kBottom{0.5f, 0.0f};

// The settings button's column: anchored below the HUD's level row and score, so the sub-buttons
// fan out over the left edge of the play area without covering the HUD.
constexpr float kColumnTop = -62.0f;
// The column is placed by its centre, so half of its size enters the position: x = 70 / 2 = 35 and
// y = -62 - 280 / 2 = -202 from the top-left corner.
constexpr float kColumnWidth = 70.0f;
constexpr float kColumnHeight = 280.0f;
// The menu button is larger than the sub-buttons (54 against 50), so when they share its centre
// they stay 2 units inside its edge on each side.
constexpr float kMenuButtonSize = 54.0f;
constexpr float kSubButtonSize = 50.0f;

// A picture that catches no pointer.
engine::Image& Picture(const char* name, engine::Transform& parent, glm::vec2 anchor, glm::vec2 at,
                       glm::vec2 size, std::shared_ptr<engine::Sprite> sprite, glm::vec4 color) {
    SceneObject& o = Element(name, parent, anchor, at, size);
    auto& image = o.AddComponent<engine::Image>(std::move(sprite), color);
    // Without this the image would take presses and drags meant for what lies behind it. Lit stars
    // rely on it to let a press through to their slot.
    image.raycastTarget = false;
    return image;
}

// A full-size backdrop that catches the pointer, so nothing under a panel is pressed or dragged.
void Backdrop(SceneObject& panel, glm::vec4 color) {
    // The image keeps its default pointer setting, unlike one made by Picture; that is what blocks
    // the objects below. It has no sprite, only the colour.
    panel.AddComponent<engine::Image>().color = color;
}

// One integer argument within [lo, hi], or the reason it is not one.
std::string IntArgument(const nlohmann::json& args, const char* what, int lo, int hi, int& out) {
    // The text is prepared first because both kinds of refusal use it: a wrong form returns it as
    // it is, a value out of range adds the number received.
    const std::string expected =
        fmt::format("expects one integer argument ({}) from {} to {}", what, lo, hi);
    // Exactly one element is accepted, and it must be an integer in the JSON, so [2.0] and ["2"]
    // are refused as well as an empty list.
    if (!args.is_array() || args.size() != 1 || !args[0].is_number_integer())
        return expected;
    // The range is tested in 64 bits before narrowing. 4294967296 is therefore refused, where a
    // cast to a 32-bit int made first would have turned it into 0.
    const int64_t value = args[0].get<int64_t>();
    if (value < lo || value > hi)
        return expected + fmt::format(", got {}", value);
    // Written on success alone; after a refusal the caller's variable keeps its old value. The
    // empty string returned next means success.
    out = static_cast<int>(value);
    return {};
}

engine::DebugRegistry& Registry() {
    return engine::Engine::Current().Service<engine::DebugRegistry>();
}

// The menu button: a round control with three bars, and its highlight ring behind it.
SettingsButton& BuildSettingsButton(engine::Transform& column,
                                    const std::shared_ptr<engine::Sprite>& disc) {
    // The ring, the button and the sub-buttons all start at this one position, which is what makes
    // the fan look folded as built.
    const glm::vec2 folded = SettingsButton::kFolded;
    SceneObject& highlight =
        Picture("highlight", column, kTopLeft, folded,
                {kMenuButtonSize + 10.0f, kMenuButtonSize + 10.0f}, disc, kTitleGold)
            .Owner();
    SceneObject& button =
        Element("SettingsButton", column, kTopLeft, folded, {kMenuButtonSize, kMenuButtonSize});
    // The component has to exist before the button below, whose click handler is bound to it.
    SettingsButton& fan = button.AddComponent<SettingsButton>();
    button.AddComponent<engine::Image>(disc, kMenuButton);
    button.AddComponent<engine::Button>(Bind(fan, &SettingsButton::Toggle));
    for (int i = 0; i < 3; ++i) {
        const std::string name = fmt::format("bar{}", i + 1);
        // The bars sit at y = 9, 0 and -9. Each is 4 units high, which leaves gaps of 5. They
        // catch no pointer, so a press on a bar still reaches the button.
        Picture(name.c_str(), button.GetTransform(), kCentre, {0.0f, 9.0f - 9.0f * i},
                {24.0f, 4.0f}, nullptr, kWhite);
    }
    fan.highlight = &highlight;
    return fan;
}

// Makes one round control of the fan at the folded position. The caller must also list it in the
// fan's subButtons, since nothing here ties it to the SettingsButton.
SceneObject& SubButton(const char* name, engine::Transform& column, const char* caption,
                       glm::vec4 color, std::function<void()> click,
                       const std::shared_ptr<engine::Sprite>& disc) {
    SceneObject& o =
        Element(name, column, kTopLeft, SettingsButton::kFolded, {kSubButtonSize, kSubButtonSize});
    Control(o, caption, color, std::move(click), disc, 16);
    return o;
}

// Fills the main panel from back to front: the hint, the coins control, the settings column and,
// if asked for, the debug control. The controller is the target of the settings, shop and debug
// controls, while the coins controls act on a VIdeOAD made here.
void BuildMainPanel(SceneObject& mainPanel, MainMenu& controller,
                    const std::shared_ptr<engine::Sprite>& disc) {
    engine::Transform& panel = mainPanel.GetTransform();
    // The hint sits on a dark strip so it reads over the pale platforms; it catches no pointer,
    // so a drag that starts on it still turns the tower.
    engine::Image& strip =
        Picture("hint", panel, kBottom, {0.0f, 140.0f}, {240.0f, 36.0f}, nullptr, kHintStrip);
    Label(Panel("caption", strip.GetTransform()), "左右滑动旋转高塔", 18, kWhite);
    SceneObject& coins = Element("VIdeOAD", panel, kBottom, {0.0f, 80.0f}, {220.0f, 50.0f});
    // One component serves the wide control, the round sub-button in the column and the scripted
    // call, so all three make their request through the same object.
    VIdeOAD& grant = coins.AddComponent<VIdeOAD>();
    Control(coins, "看视频 +100 金币", kCoinsBlue, Bind(grant, &VIdeOAD::CoinsCallBack));
    RegisterCall("VIdeOAD.CoinsCallBack", "requests a rewarded video worth 100 coins", grant,
                 &VIdeOAD::CoinsCallBack);

    // The settings button's column. The sub-buttons come first so that, folded, they lie
    // behind the button; fanned out they stand below it.
    SceneObject& column = Element("settingsColumn", panel, kTopLeft,
                                  {kColumnWidth * 0.5f, kColumnTop - kColumnHeight * 0.5f},
                                  {kColumnWidth, kColumnHeight});
    // Everything in the fan is a child of the column and measured from its top-left corner, so
    // moving the column moves the whole fan.
    engine::Transform& c = column.GetTransform();
    SceneObject& settings = SubButton("SettongsOn", c, "设置", kSubButton,
                                      Bind(controller, &MainMenu::SettongsOn), disc);
    SceneObject& shop =
        SubButton("ShowShop", c, "商店", kShopPurple, Bind(controller, &MainMenu::ShowShop), disc);
    SceneObject& video = SubButton("CoinsCallBack", c, "金币", kCoinsBlue,
                                   Bind(grant, &VIdeOAD::CoinsCallBack), disc);
    SettingsButton& fan = BuildSettingsButton(c, disc);
    // Set after all three sub-buttons exist. The list runs settings, shop, video; a new sub-button
    // has to be added here as well as built above.
    fan.subButtons = {&settings, &shop, &video};
    RegisterCall("SettingsButton.Toggle", "fans the settings sub-buttons out, or folds them", fan,
                 &SettingsButton::Toggle);

    // The setting governs just the visible control. The scripted call MainMenu.DebugCoins is
    // registered in either case.
    if (engine::Engine::Current().Service<MenuSettings>().debugCoins) {
        SceneObject& debug =
            Element("DebugCoins", panel, kTopRight, {-50.0f, -112.0f}, {84.0f, 30.0f});
        Control(debug, "+1000 金币", kDebugRed, Bind(controller, &MainMenu::DebugCoins), nullptr,
                14);
    }
}

// A switch: the "on" control (shown while on, switching off) and the "off" control at the same
// place; the menu shows one of the two.
void BuildSwitch(engine::Transform& card, float y, const char* titleName, const char* title,
                 const char* onName, const char* offName, MainMenu& controller,
                 void (MainMenu::*switchOff)(), void (MainMenu::*switchOn)(),
                 engine::Ref<engine::SceneObject>& onField,
                 engine::Ref<engine::SceneObject>& offField) {
    // The title spans x from -120 to 0 and the controls from 12 to 108, so they do not overlap and
    // both stay inside the card, whose half width is 145.
    Label(Element(titleName, card, kCentre, {-60.0f, y}, {120.0f, 44.0f}), title, 22, kWhite);
    SceneObject& on = Element(onName, card, kCentre, {60.0f, y}, {96.0f, 44.0f});
    // The handlers are crossed on purpose: the control reading "on" switches off, and the other
    // switches on. Both method parameters have the same type, so the compiler will not notice if a
    // caller swaps them.
    Control(on, "开", kSwitchOn, Bind(controller, switchOff));
    SceneObject& off = Element(offName, card, kCentre, {60.0f, y}, {96.0f, 44.0f});
    Control(off, "关", kSwitchOff, Bind(controller, switchOn));
    // These are references to the controller's own fields, so the assignments wire the menu
    // directly. Both controls are still active at this point; neither is hidden here.
    onField = &on;
    offField = &off;
}

// Lays the title, the two switches and the back control on a card over a dimming backdrop. The
// switches store their controls in the controller's fields as they are built.
void BuildSettingsPanel(SceneObject& settingsPanel, MainMenu& controller) {
    Backdrop(settingsPanel, kPanelBackdrop);
    // The card lets the pointer through, but the panel's backdrop behind it catches it, so a press
    // beside a switch goes no further down.
    engine::Image& card = Picture("settingsCard", settingsPanel.GetTransform(), kCentre,
                                  {0.0f, 20.0f}, {290.0f, 320.0f}, nullptr, kCard);
    engine::Transform& t = card.GetTransform();
    Label(Element("settingsTitle", t, kCentre, {0.0f, 120.0f}, {240.0f, 50.0f}), "设置", 30,
          kTitleGold);
    BuildSwitch(t, 45.0f, "soundTitle", "音效", "soundOn", "soundOff", controller,
                &MainMenu::SoundOff, &MainMenu::SoundOn, controller.soundOn, controller.soundOff);
    BuildSwitch(t, -25.0f, "musicTitle", "音乐", "musicOn", "musicOff", controller,
                &MainMenu::MusicOff, &MainMenu::MusicOn, controller.musicOn, controller.musicOff);
    SceneObject& back = Element("SettongsOff", t, kCentre, {0.0f, -110.0f}, {170.0f, 50.0f});
    Control(back, "返回", kBackOrange, Bind(controller, &MainMenu::SettongsOff));
    // Hidden once its contents are complete. The MainMenu component sits on the parent object
    // "menu", so it stays active and can show the panel again.
    settingsPanel.SetActive(false);
}

// Builds just the backdrop and the close control. The panel is handed back through
// StartMenu::shopPanel so that the caller can have the rest filled in.
void BuildShopPanel(SceneObject& shopPanel, MainMenu& controller) {
    Backdrop(shopPanel, kShopBackdrop);
    SceneObject& close =
        Element("HideShop", shopPanel.GetTransform(), kBottom, {0.0f, 56.0f}, {170.0f, 50.0f});
    Control(close, "关闭", kBackOrange, Bind(controller, &MainMenu::HideShop));
    shopPanel.SetActive(false);
}

// Gives scripts the same operations as the buttons. Methods without arguments go through the
// shared helper; FunfairSkin needs an index, so its handler is written out and checks the argument
// itself.
void RegisterMainMenuCalls(MainMenu& controller) {
    RegisterCall("MainMenu.SoundOn", "switches sound effects on", controller, &MainMenu::SoundOn);
    RegisterCall("MainMenu.SoundOff", "switches sound effects off", controller,
                 &MainMenu::SoundOff);
    RegisterCall("MainMenu.MusicOn", "switches the music on", controller, &MainMenu::MusicOn);
    RegisterCall("MainMenu.MusicOff", "switches the music off", controller, &MainMenu::MusicOff);
    RegisterCall("MainMenu.SettongsOn", "opens the settings panel", controller,
                 &MainMenu::SettongsOn);
    RegisterCall("MainMenu.SettongsOff", "closes the settings panel", controller,
                 &MainMenu::SettongsOff);
    RegisterCall("MainMenu.ShowShop", "opens the shop panel", controller, &MainMenu::ShowShop);
    RegisterCall("MainMenu.HideShop", "closes the shop panel", controller, &MainMenu::HideShop);
    RegisterCall("MainMenu.DebugCoins", "adds 1000 coins", controller, &MainMenu::DebugCoins);
    engine::Ref<MainMenu> ref(&controller);
    Registry().RegisterCall(
        "MainMenu.FunfairSkin", "(index) opens the new-skin reveal for a skin index",
        [ref](const nlohmann::json& args) -> std::string {
            // The Ref is resolved on each call, so a missing menu gives the script a reason
            // instead of a null access.
            MainMenu* menu = ref.Get();
            if (!menu)
                return "the scene has no main menu";
            // The upper bound is read at call time from the price list: 20 prices allow 0 to 19.
            // With an empty list the bound is -1 and every index is refused.
            const int skins = static_cast<int>(GameContent::Current().config->skins.price.size());
            int index = 0;
            if (std::string why = IntArgument(args, "the skin index", 0, skins - 1, index);
                !why.empty()) {
                return why;
            }
            menu->FunfairSkin(index);
            return {};
        });
}

// Registers the prompt's operations for scripts. SetStars takes a number and so has a handler of
// its own, with the same order of checks as FunfairSkin above: first the component, then the
// argument.
void RegisterRateCalls(RateMenu& prompt) {
    RegisterCall("RateMenu.Yes", "confirms the rating", prompt, &RateMenu::Yes);
    RegisterCall("RateMenu.No", "declines to rate", prompt, &RateMenu::No);
    RegisterCall("RateMenu.Hide", "hides the rate prompt", prompt, &RateMenu::Hide);
    RegisterCall("RateMenu.Show", "does nothing, as in play", prompt, &RateMenu::Show);
    RegisterCall("RateMenu.UpdateData", "does nothing, as in play", prompt, &RateMenu::UpdateData);
    RegisterCall("RateMenu.DebugOpen", "shows the rate prompt (debugging only)", prompt,
                 &RateMenu::DebugOpen);
    engine::Ref<RateMenu> ref(&prompt);
    Registry().RegisterCall("RateMenu.SetStars", "(count) chooses a rating of 1 to 5 stars",
                            [ref](const nlohmann::json& args) -> std::string {
                                RateMenu* menu = ref.Get();
                                if (!menu)
                                    return "the scene has no rate prompt";
                                int count = 0;
                                if (std::string why = IntArgument(args, "the star count", 1,
                                                                  RateMenu::kStarCount, count);
                                    !why.empty()) {
                                    return why;
                                }
                                // The count is within 1 to kStarCount here, the same range the
                                // star buttons send.
                                menu->SetStars(count);
                                return {};
                            });
}

}  // namespace

// Creates the controller and the three panels before filling them. Siblings created later are
// drawn over earlier ones, so the settings and the shop cover the main panel; keep that order when
// adding a panel.
MenuBuilder::StartMenu MenuBuilder::BuildStartMenu(engine::Transform& canvas) {
    const auto disc = UiSprites::Disc();
    SceneObject& menu = Panel("menu", canvas);
    MainMenu& controller = menu.AddComponent<MainMenu>();
    SceneObject& mainPanel = Panel("mainPanel", menu.GetTransform());
    SceneObject& settingsPanel = Panel("settingsPanel", menu.GetTransform());
    SceneObject& shopPanel = Panel("shopPanel", menu.GetTransform());
    // The panel fields are wired before any control is built, so a bound method finds its panels
    // whenever it is first run.
    controller.mainPanel = &mainPanel;
    controller.settingsPanel = &settingsPanel;
    controller.shopPanel = &shopPanel;
    BuildMainPanel(mainPanel, controller, disc);
    BuildSettingsPanel(settingsPanel, controller);
    BuildShopPanel(shopPanel, controller);
    // The returned pointers do not own the objects; the scene does.
    RegisterMainMenuCalls(controller);
    return {&menu, &shopPanel};
}

// Builds the prompt as a full-size screen whose backdrop blocks what is below it, with a card
// holding the title, the stars and the two answers.
SceneObject& MenuBuilder::BuildRatePrompt(engine::Transform& canvas) {
    const auto star = UiSprites::Star();
    // Active as built so its early set-up registers it; it hides itself there.
    SceneObject& screen = Panel("RateMenu", canvas);
    Backdrop(screen, kPanelBackdrop);
    RateMenu& prompt = screen.AddComponent<RateMenu>();
    prompt.packageIdentifier = engine::Engine::Current().Service<MenuSettings>().PackageId();

    engine::Image& card = Picture("rateCard", screen.GetTransform(), kCentre, {0.0f, 20.0f},
                                  {310.0f, 260.0f}, nullptr, kCard);
    engine::Transform& t = card.GetTransform();
    SceneObject& title = Element("titleText", t, kCentre, {0.0f, 80.0f}, {280.0f, 50.0f});
    prompt.titleText = &Label(title, "喜欢这个游戏吗?", 26, kTitleGold);

    constexpr float kStarSize = 46.0f;
    constexpr float kStarSpacing = 54.0f;
    for (int i = 0; i < RateMenu::kStarCount; ++i) {
        const std::string slotName = fmt::format("star{}", i + 1);
        const std::string litName = fmt::format("starOn{}", i + 1);
        // The slots stand at x = -108, -54, 0, 54 and 108, with 8 units between stars. The 2
        // centres a row of five; another kStarCount would need another offset.
        SceneObject& slot = Element(slotName.c_str(), t, kCentre, {kStarSpacing * (i - 2), 15.0f},
                                    {kStarSize, kStarSize});
        slot.AddComponent<engine::Image>(star, kStarUnlit);
        engine::Ref<RateMenu> ref(&prompt);
        // Copied for the handler because i changes as the loop goes on. Ratings count from 1, so
        // the first star sends 1.
        const int count = i + 1;
        slot.AddComponent<engine::Button>([ref, count] {
            if (RateMenu* p = ref.Get())
                p->SetStars(count);
        });
        SceneObject& lit = Picture(litName.c_str(), slot.GetTransform(), kCentre, {0.0f, 0.0f},
                                   {kStarSize, kStarSize}, star, kStarLit)
                               .Owner();
        // The lit star lies exactly over the unlit one, so activating it is enough to light the
        // slot.
        lit.SetActive(false);
        // The order matters: entry i is the lit star for a rating of i + 1.
        prompt.stars.emplace_back(&lit);
    }

    SceneObject& no = Element("No", t, kCentre, {-72.0f, -78.0f}, {124.0f, 48.0f});
    Control(no, "以后再说", kSwitchOff, Bind(prompt, &RateMenu::No));
    // The caption has to exist before it can be looked up, so this follows Control. The same holds
    // for yesText below.
    prompt.noText = no.GetComponentInChildren<engine::Text>();
    SceneObject& yes = Element("Yes", t, kCentre, {72.0f, -78.0f}, {124.0f, 48.0f});
    Control(yes, "提交", kSwitchOn, Bind(prompt, &RateMenu::Yes));
    prompt.yesText = yes.GetComponentInChildren<engine::Text>();
    yes.SetActive(false);  // revealed once a star is chosen
    RegisterRateCalls(prompt);
    return screen;
}

// The two overlays are independent: either, both or neither may be built.
void MenuBuilder::BuildOverlays(engine::Transform& canvas) {
    const MenuSettings& settings = engine::Engine::Current().Service<MenuSettings>();
    if (settings.fpsDisplay) {
        SceneObject& o =
            Element("FPSDisplay", canvas, {0.0f, 0.0f}, {80.0f, 14.0f}, {150.0f, 20.0f});
        engine::Text& label =
            Label(o, "-- ms (-- fps)", 13, kWhite, engine::TextAnchor::MiddleLeft);
        // The label must not swallow a drag that starts in the corner it covers, x from 5 to 155
        // and y from 4 to 24.
        label.raycastTarget = false;
        o.AddComponent<FPSDisplay>().label = &label;
    }
    // This overlay draws in immediate mode, so its object stands in the scene by itself and not on
    // the canvas.
    if (settings.showFps)
        SceneObject::Create("ShowFps").AddComponent<ShowFps>();
}
