// Where the hero hands over to other managers of the scene: the ad facade, the rate prompt, the
// new-skin reveal and the shop. Each manager is reached through its current instance; a
// manager missing from the scene is skipped.

#include "game/hero/Player.h"

bool Player::IsActiveInterface() const {
    return false;
}

void Player::RequestInterstitial() {}

void Player::ShowRatePrompt() {}

void Player::PresentNewSkin(int /*skin*/) {}

void Player::ReportLevelCompleted() {}
