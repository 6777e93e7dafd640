#pragma once
// The coins-for-a-video control: a watched rewarded video adds 100 coins through the hero's
// coin update, which writes "coins" and refreshes the coin label at once. Two requests before
// the first video completes grant 100 once (the second request replaces the first action).

#include "engine/core/Component.h"

class VIdeOAD : public engine::Component {
public:
    static constexpr int kVideoCoins = 100;

    // Bound to the control's click: requests a rewarded video whose completion adds the coins.
    void CoinsCallBack();
};
