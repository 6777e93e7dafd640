#include "game/bridge/AdsAnaliticsManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/script/DebugRegistry.h"
#include "engine/tween/Tween.h"
#include "game/bridge/AdsManagerInfo.h"

engine::Ref<AdsAnaliticsManager> AdsAnaliticsManager::instance;

namespace {

// Adapters are initialised this long after the facade starts, in game time (seconds).
constexpr double kInitDelay = 1.0;
// From this call on, every odd-numbered ShowInterstitial() call goes on to the adapters.
constexpr int kFirstShownCall = 3;
constexpr float kPausedTimeScale = 0.01f;

// What must outlive scene loads but not the process: the engine is the process's lifetime.
class AdsProcessState : public engine::EngineService {
public:
    explicit AdsProcessState(engine::Engine&) {}
    int interstitialCounter = 0;
};

AdsProcessState& ProcessState() {
    return engine::Engine::Current().Service<AdsProcessState>();
}

}  // namespace

int AdsAnaliticsManager::InterstitialCounter() {
    return ProcessState().interstitialCounter;
}

void AdsAnaliticsManager::AddAd(std::shared_ptr<BaseAd> ad) {
    if (ad)
        ads.push_back(std::move(ad));
}

void AdsAnaliticsManager::EarlySetUp() {
    // Scripts reach the current facade and bridge, whichever copy registered the call.
    engine::DebugRegistry& registry = engine::Engine::Current().Service<engine::DebugRegistry>();
    registry.RegisterDumpSection("ads", [] {
        const AdsManagerInfo* bridge = AdsManagerInfo::Instance.Get();
        return nlohmann::json{
            {"interstitialCounter", InterstitialCounter()},
            {"rewardedVideoPending", bridge && static_cast<bool>(bridge->onRewardedSuccessful)}};
    });
    registry.RegisterCall("AdsAnaliticsManager.ShowInterstitial",
                          "counts an interstitial request; odd calls from the 3rd ask the adapters",
                          [](const nlohmann::json&) -> std::string {
                              AdsAnaliticsManager* facade = instance.Get();
                              if (!facade)
                                  return "no ad facade has started yet";
                              facade->ShowInterstitial();
                              return {};
                          });
}

void AdsAnaliticsManager::SetUp() {
    // The progress store is deliberately not cleared here: clearing it at every facade start
    // would throw away coins, skins, settings and the introduction flag at each launch and
    // each level reload, while the rest of the game relies on the store persisting.
    if (instance)
        return;  // a copy from a reloaded scene: stays idle
    instance = this;
    Owner().MarkSurviveSceneLoads();
    engine::Ref<AdsAnaliticsManager> self(this);
    engine::Tweens::NewSequence()
        .AppendInterval(kInitDelay)
        .AppendCallback([self] {
            if (AdsAnaliticsManager* facade = self.Get())
                facade->InitAds();
        })
        .SetTarget(*this);
}

void AdsAnaliticsManager::InitAds() {
    for (auto& ad : ads)
        ad->Init();
}

void AdsAnaliticsManager::ShowInterstitial() {
    int& counter = ProcessState().interstitialCounter;
    ++counter;
    if (counter < kFirstShownCall || counter % 2 == 0)
        return;
    if (ads.empty())
        return;
    std::vector<BaseAd*> ready;
    for (auto& ad : ads) {
        if (ad->IsLoadedInterstitial())
            ready.push_back(ad.get());
    }
    if (ready.empty())
        return;  // no fallback: nothing is shown
    ready[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(ready.size())))]
        ->Showinterstitial();
}

void AdsAnaliticsManager::TrackLevel(int /*level*/, int /*score*/) {
    engine::Log::Info("Crash in TrackLevel");
}

void AdsAnaliticsManager::ShowRewarded(std::function<void()> callback) {
    std::vector<BaseAd*> ready;
    for (auto& ad : ads) {
        ad->rewardedCallback = callback;
        if (ad->IsLoadedVideo())
            ready.push_back(ad.get());
    }
    if (ready.empty())
        return;
    ready[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(ready.size())))]
        ->ShowVideo();
}

bool AdsAnaliticsManager::CanShowRewarded() const {
    for (const auto& ad : ads) {
        if (ad->IsLoadedVideo())
            return true;
    }
    return false;
}

void AdsAnaliticsManager::TrackPurchase(const std::string& /*id*/, const std::string& /*type*/,
                                        float /*revenue*/, const std::string& /*currency*/) {
    engine::Log::Info("Crash in TrackPurchase");
}

void AdsAnaliticsManager::PauseGame() {
    engine::Time::SetTimeScale(kPausedTimeScale);
}

void AdsAnaliticsManager::ResumeGame() {
    engine::Time::SetTimeScale(1.0f);
}
