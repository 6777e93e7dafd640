#pragma once
// The skin shop's content on a given shop panel (an inactive panel covering the screen, opened
// and closed by the main menu): a backdrop, the title, a board with the two headings, `tabRoot`
// holding the `selector` frame and, once the shop first opens, the twenty buttons, and the two
// button templates (inactive) with their "icon", "current" and "coin" or "level" children.
// MarketMenu goes on the panel itself, so the panel's own active flag is the shop's "open".
// The content goes below any children the panel already has (its close control), so those
// stay drawn on top and take the pointer first.
//
// Build also registers the shop's scripted calls, each with its skin index as the one argument:
//   SkinButtonCoins.Purchase [0..11], SkinButtonLevels.Purchase [12..19],
//   MarketMenu.UpdateCoinData [0..11], MarketMenu.UpdateLevelData [12..19];
// they are refused, with the reason, before the shop has been opened in this scene. Buttons
// are named "SkinButtonCoins<i>" and "SkinButtonLevels<i>", so scripts can click them.

#include "engine/core/SceneObject.h"

class GameContent;
class MarketMenu;

class ShopBuilder {
public:
    static MarketMenu& Build(engine::SceneObject& shopPanel, GameContent& content);
};
