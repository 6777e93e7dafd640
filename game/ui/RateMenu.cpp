/*
 * Takes a star rating and acts on its confirmation. SetStars records the rating that Yes later
 * reads; with none recorded it is 0 and no store page opens. Yes and No both end by hiding the
 * prompt.
 */
#include "game/ui/RateMenu.h"

#include "engine/core/Log.h"
#include "engine/core/UriLauncher.h"
#include "engine/store/Prefs.h"
#include "game/data/StoreKeys.h"

engine::Ref<RateMenu> RateMenu::instance;

void RateMenu::EarlySetUp() {
    instance = this;
    Hide();
}

void RateMenu::SetStars(int count) {
    for (int i = 0; i < kStarCount; ++i) {
        // A missing star is logged and skipped, and the others are still set: a count of 3 shows
        // indices 0 to 2.
        if (static_cast<size_t>(i) >= stars.size() || !stars[i]) {
            engine::Log::Errorf("RateMenu: star {} is not set", i);
            continue;
        }
        stars[i]->SetActive(i < count);
    }
    // Must be stored before the Yes() call below, which reads it to decide on the store page.
    starsCount = count;
    if (engine::Text* label = yesText.Get()) {
        if (engine::Transform* parent = label->GetTransform().Parent())
            parent->Owner().SetActive(true);
    } else {
        engine::Log::Error("RateMenu: yesText is not set; no confirm control to reveal");
    }
    if (count == kStarCount)
        Yes();
}

void RateMenu::Yes() {
    engine::Prefs::SetInt(StoreKeys::rate, 1);
    if (starsCount >= kStarCount)
        engine::UriLauncher::Open(StorePageUri());
    Hide();
}

void RateMenu::No() {
    Hide();
}

void RateMenu::Hide() {
    Owner().SetActive(false);
}

void RateMenu::DebugOpen() {
    Owner().SetActive(true);
}

std::string RateMenu::StorePageUri() const {
    return std::string(kStorePagePrefix) + packageIdentifier;
}

void RateMenu::RemapReferences(const engine::CloneMap& map) {
    map.Remap(titleText);
    map.Remap(yesText);
    map.Remap(noText);
    for (engine::Ref<engine::SceneObject>& star : stars)
        map.Remap(star);
}
