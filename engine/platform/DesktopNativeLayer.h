#pragma once
// The desktop stand-in for the app's native layer, behind the engine's Java bridge: the player
// class (its name is a setting) with the static field "currentActivity", and an activity with
// "setListener" (keeps the latest listener proxy) and "receiveOrbelMessage" (one JSON command).
// Like a real ad layer it answers on a thread of its own, calling the listener's sendToOrbel
// with {"cmd":"8"|"9","flag":"1"|"0"}.
//
// Commands: 6 plays a rewarded video (watched to the end: 8 "1"; closed early: 8 "0"),
// 7 a short interstitial (9 "1" when it closes), 2 is the init (noted), 10 and 11 show and
// hide a banner (noted). A request while an ad plays is refused (logged; no answer), as a
// real layer has one ad on screen at a time. The fill setting: Fill shows the ads, NoFill
// answers flag "0" at once, Never never answers.
//
// Headless the ads play for `headlessSeconds` of game time, advanced by the engine's frame, so
// scripted runs are reproducible; an answer is handed to the thread and delivered before the
// frame ends, so it is handled at the next frame. In a window (Settings::windowed) the window
// advances the ad in real time, draws it and passes the close control's clicks.

#include "engine/core/Engine.h"
#include "engine/java/JavaBridge.h"
#include "engine/java/JavaBridgeService.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {

enum class AdFill { Fill, NoFill, Never };

// "fill", "nofill", "never"; nothing for another word.
std::optional<AdFill> ParseAdFill(std::string_view word);

struct DesktopNativeLayerSettings {
    std::string playerClass{JavaBridgeService::kDefaultPlayerClass};
    AdFill fill = AdFill::Fill;
    bool windowed = false;
    double headlessSeconds = 1.0;      // game time an ad plays headless
    double videoSeconds = 5.0;         // real time a video plays in the window
    double interstitialSeconds = 3.0;  // real time an interstitial plays in the window
};

class DesktopNativeLayer : public JavaBridge, public EngineSystem {
public:
    // What the activity calls on its listener, and the interface a listener proxy implements.
    static constexpr std::string_view kListenerInterface = "com.kelt.brami.omra.ExActivityListener";
    static constexpr std::string_view kListenerMethod = "sendToOrbel";

    enum class AdKind { Video, Interstitial };
    struct ShowingAd {
        AdKind kind;
        double seconds;      // its whole length
        double secondsLeft;  // until it has been watched
    };

    DesktopNativeLayer(Engine& engine, DesktopNativeLayerSettings settings);
    // Stops the answering thread after it delivered what it was handed.
    ~DesktopNativeLayer() override;

    // Makes a layer and installs it as the engine's Java bridge; the engine's service keeps it.
    static DesktopNativeLayer& Install(Engine& engine, DesktopNativeLayerSettings settings);

    JavaObject FindClass(std::string_view className) override;
    JavaObject GetStaticObjectField(const JavaObject& javaClass, std::string_view field) override;
    bool CallMethod(const JavaObject& target, std::string_view method,
                    const JavaArguments& arguments) override;
    JavaObject CreateProxy(std::string_view interfaceName, ProxyHandler handler) override;

    // Headless: advances the playing ad by the frame's game time.
    void LateFrame() override;

    // Main thread. The ad on screen, if any.
    std::optional<ShowingAd> Showing() const { return showing; }
    // Advances the playing ad; when it has been watched it closes and answers.
    void Advance(double seconds);
    // The player closed the ad: a video closed early answers flag "0", an interstitial "1".
    void CloseAd();
    // Every command text the activity received, in order, and whether the banner is up.
    const std::vector<std::string>& Received() const { return received; }
    bool BannerShown() const { return bannerShown; }
    bool HasListener() const { return listener != nullptr; }

private:
    class Reference;
    void Command(const std::string& text);
    void Finish(bool watched);
    // Hands `text` to the answering thread, which calls the listener, and waits until it has.
    void Answer(int command, bool flag);
    void AnswerLoop();

    Engine& engine;
    DesktopNativeLayerSettings settings;
    JavaObject playerClass;
    JavaObject activity;
    std::shared_ptr<const ProxyHandler> listener;
    std::optional<ShowingAd> showing;
    std::vector<std::string> received;
    bool bannerShown = false;

    // Shared with the answering thread.
    struct Job {
        std::shared_ptr<const ProxyHandler> listener;
        std::string text;
    };
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    uint64_t handed = 0;
    uint64_t delivered = 0;
    bool stopping = false;
    std::thread answering;
};

}  // namespace engine
