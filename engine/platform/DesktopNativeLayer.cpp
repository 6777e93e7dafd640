/*
 * Plays the Java side of the bridge in memory: lookups lead from the player class to the activity,
 * whose two methods store a listener or take a JSON command. A command can start an ad, which
 * Advance counts down and Finish turns into an answer. Answer queues the text, and AnswerLoop
 * passes it to the listener on a second thread while the caller sleeps until that call has
 * returned. The queue, its counters and the stop flag are shared under the mutex. Without a
 * listener set beforehand, an answer is dropped with a warning.
 */
#include "engine/platform/DesktopNativeLayer.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

namespace engine {

// The objects the layer hands out: its player class, its activity and the listener proxies.
class DesktopNativeLayer::Reference : public JavaReference {
public:
    // One class serves all three roles, so setListener has to test the kind before it may use a
    // reference as a listener.
    enum class Kind { PlayerClass, Activity, Proxy };
    explicit Reference(Kind k) : kind(k) {}
    Kind kind;
    std::string interfaceName;                    // proxies
    std::shared_ptr<const ProxyHandler> handler;  // proxies
};

// The match is exact and case-sensitive: "Fill" gives nothing, just like an unknown word.
std::optional<AdFill> ParseAdFill(std::string_view word) {
    if (word == "fill")
        return AdFill::Fill;
    if (word == "nofill")
        return AdFill::NoFill;
    if (word == "never")
        return AdFill::Never;
    return std::nullopt;
}

DesktopNativeLayer::DesktopNativeLayer(Engine& e, DesktopNativeLayerSettings s)
    : engine(e),
      settings(std::move(s)),
      playerClass(std::make_shared<Reference>(Reference::Kind::PlayerClass)),
      activity(std::make_shared<Reference>(Reference::Kind::Activity)) {
    // Started in the body rather than the initializer list, so the mutex, queue and counters exist
    // before the loop touches them.
    answering = std::thread([this] { AnswerLoop(); });
    engine.AddSystem(this);
}

DesktopNativeLayer::~DesktopNativeLayer() {
    engine.RemoveSystem(this);
    {
        // Set under the mutex, so the loop cannot check its condition, miss the change and then
        // sleep through the notification.
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    answering.join();
}

DesktopNativeLayer& DesktopNativeLayer::Install(Engine& engine,
                                                DesktopNativeLayerSettings settings) {
    JavaBridgeService& java = JavaBridgeService::Of(engine);
    // The name has to be read here, before the settings are moved into the layer.
    java.SetPlayerClassName(settings.playerClass);
    auto layer = std::make_shared<DesktopNativeLayer>(engine, std::move(settings));
    java.Install(layer);
    return *layer;
}

JavaObject DesktopNativeLayer::FindClass(std::string_view className) {
    if (className == settings.playerClass)
        return playerClass;
    Log::Warningf("native layer: no class {}", className);
    return {};
}

JavaObject DesktopNativeLayer::GetStaticObjectField(const JavaObject& javaClass,
                                                    std::string_view field) {
    if (javaClass == playerClass && field == "currentActivity")
        return activity;
    Log::Warningf("native layer: no static field {}", field);
    return {};
}

bool DesktopNativeLayer::CallMethod(const JavaObject& target, std::string_view method,
                                    const JavaArguments& arguments) {
    if (!(target == activity)) {
        Log::Warningf("native layer: {} called on an object without methods", method);
        return false;
    }
    if (method == "setListener" && arguments.size() == 1) {
        const JavaObject* proxy = std::get_if<JavaObject>(&arguments[0]);
        const Reference* ref = proxy ? proxy->As<Reference>() : nullptr;
        if (ref && ref->kind == Reference::Kind::Proxy &&
            ref->interfaceName == kListenerInterface) {
            // Replaces any earlier listener. Queued jobs hold their own pointer, so this does not
            // redirect them.
            listener = ref->handler;
            return true;
        }
        Log::Warning("native layer: setListener takes a listener proxy");
        return false;
    }
    if (method == "receiveOrbelMessage" && arguments.size() == 1) {
        if (const std::string* text = std::get_if<std::string>(&arguments[0])) {
            // True means the text was taken, not that an ad started. With the NoFill setting the
            // listener has already run when this returns.
            Command(*text);
            return true;
        }
    }
    Log::Warningf("native layer: the activity has no method {} for these arguments", method);
    return false;
}

JavaObject DesktopNativeLayer::CreateProxy(std::string_view interfaceName, ProxyHandler handler) {
    auto ref = std::make_shared<Reference>(Reference::Kind::Proxy);
    ref->interfaceName = std::string(interfaceName);
    ref->handler = std::make_shared<const ProxyHandler>(std::move(handler));
    return JavaObject(ref);
}

void DesktopNativeLayer::Command(const std::string& text) {
    received.push_back(text);
    // Parsing without exceptions: malformed text yields a value that is no object, so the command
    // stays empty and the text ends up logged as ignored. A numeric {"cmd":6} is ignored too,
    // because only string commands count.
    const nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
    const nlohmann::json* cmd =
        message.is_object() && message.contains("cmd") ? &message["cmd"] : nullptr;
    const std::string command = cmd && cmd->is_string() ? cmd->get<std::string>() : std::string();
    if (command == "2") {
        Log::Infof("native layer: init ({})", text);
        return;
    }
    if (command == "10" || command == "11") {
        bannerShown = command == "10";
        return;
    }
    if (command != "6" && command != "7") {
        Log::Infof("native layer: ignored {}", text);
        return;
    }
    const AdKind kind = command == "6" ? AdKind::Video : AdKind::Interstitial;
    if (showing) {
        Log::Infof("native layer: an ad is already playing; {} refused", text);
        return;
    }
    switch (settings.fill) {
        case AdFill::Never:
            return;
        case AdFill::NoFill:
            // Unlike a finished interstitial, which reports "1", an unfilled one reports "0".
            Answer(kind == AdKind::Video ? 8 : 9, false);
            return;
        case AdFill::Fill:
            break;
    }
    double seconds = settings.headlessSeconds;
    if (settings.windowed)
        seconds = kind == AdKind::Video ? settings.videoSeconds : settings.interstitialSeconds;
    showing = ShowingAd{kind, seconds, seconds};
}

void DesktopNativeLayer::LateFrame() {
    if (!settings.windowed)
        Advance(engine.time.deltaTime);
}

void DesktopNativeLayer::Advance(double seconds) {
    if (!showing)
        return;
    // Ten steps of 0.1 taken from 1.0 in doubles leave about 1.4e-16 rather than 0, which the
    // tolerance below absorbs.
    showing->secondsLeft -= seconds;
    // A hair of rounding in summed frame times must not keep a watched ad open another frame.
    if (showing->secondsLeft <= 1e-9)
        Finish(true);
}

void DesktopNativeLayer::CloseAd() {
    if (showing)
        Finish(false);
}

// Needs a playing ad; both callers check that first.
void DesktopNativeLayer::Finish(bool watched) {
    const AdKind kind = showing->kind;
    // Cleared before answering, so no ad counts as playing by the time the listener is called.
    showing.reset();
    if (kind == AdKind::Video)
        Answer(8, watched);
    else
        Answer(9, true);  // an interstitial has nothing to earn: it only closes
}

// Blocks until the listener has returned. The listener must therefore not wait for the calling
// thread, nor trigger another Answer from its own call: the thread that would deliver it would be
// the one waiting.
void DesktopNativeLayer::Answer(int command, bool flag) {
    if (!listener) {
        Log::Warning("native layer: no listener to answer");
        return;
    }
    const std::string text =
        "{\"cmd\":\"" + std::to_string(command) + "\",\"flag\":\"" + (flag ? "1" : "0") + "\"}";
    std::unique_lock lock(mutex);
    jobs.push_back({listener, text});
    // The job's place in the overall count. Jobs leave in order through one thread, so if this is
    // the third, delivered reaching 3 means this very job is done.
    const uint64_t mine = ++handed;
    wake.notify_all();
    // Waiting keeps runs reproducible: the answer is in the game's hands before the frame ends.
    wake.wait(lock, [&] { return delivered >= mine; });
}

void DesktopNativeLayer::AnswerLoop() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [&] { return stopping || !jobs.empty(); });
        // Jobs are tested rather than the stop flag, so a stop request still lets the queue drain
        // first.
        if (jobs.empty())
            return;  // stopping, and everything handed over was delivered
        Job job = std::move(jobs.front());
        jobs.pop_front();
        // The listener runs without the mutex, and the moved-out job keeps its handler alive
        // meanwhile.
        lock.unlock();
        (*job.listener)(kListenerMethod, {job.text});
        lock.lock();
        // Counted only after the call returned, which is what the waiting Answer relies on.
        ++delivered;
        wake.notify_all();
    }
}

}  // namespace engine
