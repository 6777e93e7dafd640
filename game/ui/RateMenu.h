#pragma once
// The prompt that asks the player for a star rating: tap one of five stars, then confirm or
// decline. A five-star rating confirms at once and opens the game's store page; any confirmation
// writes "rate" = 1. Its scene object is active as built, so its early set-up runs at scene
// start; it hides itself there. While its object is active the hero's motion is suspended.
//
// Show() and UpdateData() have no effect by design: nothing in play makes the prompt visible.
// DebugOpen() shows it for scripted runs and screenshots only.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

#include <string>
#include <string_view>
#include <vector>

class RateMenu : public engine::Component {
public:
    enum class RateState { Like = 0, Rate = 1 };

    // The current prompt, set by its early set-up.
    static engine::Ref<RateMenu> instance;

    engine::Ref<engine::Text> titleText;  // scene content
    // The confirm control's label; its parent object is the confirm control itself.
    engine::Ref<engine::Text> yesText;
    engine::Ref<engine::Text> noText;  // scene content
    // The five star images, first star first (scene).
    std::vector<engine::Ref<engine::SceneObject>> stars;
    // The application's package identifier, which names its store page (scene).
    std::string packageIdentifier;

    static constexpr int kStarCount = 5;
    static constexpr std::string_view kStorePagePrefix = "market://details?id=";

    void EarlySetUp() override;

    // Called by the hero's set-up at levels 5 and 10; shows nothing.
    void Show() {}
    // Called by nothing; changes nothing.
    void UpdateData() {}

    // Shows the first `count` stars, hides the rest, remembers the rating and reveals the
    // confirm control; exactly 5 confirms at once.
    void SetStars(int count);
    // Writes "rate" = 1, opens the store page for a rating of 5 or more, hides.
    void Yes();
    // Hides; writes nothing.
    void No();
    // Deactivates the prompt's scene object.
    void Hide();
    // Activates the prompt's scene object (scripted runs only).
    void DebugOpen();

    int StarsCount() const { return starsCount; }
    // "market://details?id=" followed by the package identifier.
    std::string StorePageUri() const;

    void RemapReferences(const engine::CloneMap& map) override;

private:
    int starsCount = 0;
    RateState state = RateState::Like;
};
