#pragma once
// The UI toolkit's public surface: canvas, rect transforms, images, texts, buttons, the hit
// test, the immediate-mode label, UI tweens and where scripted clicks land.

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ClickResolver.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Gui.h"
#include "engine/ui/GuiSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTweens.h"
#include "engine/ui/UiTypes.h"
