#pragma once
// The new-skin reveal's content, on the screens' canvas: a dark backdrop, the title, the turning
// `glow` and the skin's large `icon` at the centre, and the close control "Hide". Its object
// "NewSkinMenu" is active as built, so its early set-up registers it and hides it.
//
// Build also registers the reveal's scripted calls: NewSkinMenu.Show [index 0..19] and
// NewSkinMenu.Hide.

#include "engine/core/Transform.h"

class GameContent;
class NewSkinMenu;

class RevealBuilder {
public:
    static NewSkinMenu& Build(engine::Transform& canvas, GameContent& content);
};
