#pragma once
// Pictures of the skins, drawn from the skins' own models: the shop's icon and grey icon and
// the reveal's large icon of every skin. The sprites exist from the content load on, named
// "icon<i>", "grey<i>" and "bigIcon<i>" by skin index; their pixels are drawn once per content
// load (a headless run never has a renderer, so its sprites stay without a texture and only
// their names show, in the dumps).
//
// None is drawn before the first frame is shown: the player waits for that frame, and no
// picture shows in it. From the next frame on, kSkinsPerFrame skins are drawn per frame, so
// all are there a few frames later without a long frame; a screen that shows the pictures asks
// for them (Need) and every one left is drawn in the next frame's render step, before the
// screen draws.
//
// Each picture is drawn by a camera into a render texture and read back into an ordinary
// texture, so it survives the renderer's context being replaced. The grey icon is the icon
// desaturated and darkened.

#include "engine/core/Engine.h"
#include "engine/render/Texture.h"
#include "game/data/UnitsConfig.h"

#include <memory>

class SkinIcons : public engine::EngineSystem {
public:
    static constexpr int iconPixels = 128;     // square, the shop's icon and grey icon
    static constexpr int bigIconPixels = 256;  // square, the reveal's icon
    // The layer the skin models stand on while they are drawn; nothing else uses it.
    static constexpr int studioLayer = 30;

    // Creates the sprites of every skin of `skins` (its meshes and materials) into its `icon`,
    // `grey` and `bigIcon` arrays and waits for a renderer. `skins` outlives this.
    SkinIcons(engine::Engine& engine, UnitsConfig& skins);
    ~SkinIcons() override;
    SkinIcons(const SkinIcons&) = delete;
    SkinIcons& operator=(const SkinIcons&) = delete;

    // Skins drawn in each frame's render step after the first shown frame (1.5 ms a skin with
    // the software rasteriser).
    static constexpr size_t kSkinsPerFrame = 1;

    // Draws every picture not drawn yet, now, if a renderer is ready. True once all are drawn.
    bool Paint();
    bool Painted() const { return painted; }
    // A screen about to show the pictures: the next render step draws all that are left.
    void Need() { needed = true; }
    // Need() on the pictures of the current engine's content, if it has any.
    static void NeedCurrent();

    // The frame's render step: nothing in the first frame with a renderer, then kSkinsPerFrame
    // skins a frame, or all that are left once they are needed.
    void Render() override;

    // `picture` desaturated and darkened, with its alpha kept: the look of a locked skin.
    static std::shared_ptr<engine::Texture> Greyed(const engine::Texture& picture);

private:
    // Draws the pictures of up to `count` skins from `nextSkin` on; false without a renderer.
    bool PaintSkins(size_t count);

    engine::Engine& engine;
    UnitsConfig& skins;
    size_t nextSkin = 0;           // the skins before it are drawn
    bool firstFrameShown = false;  // a render step with a ready renderer has passed
    bool needed = false;
    bool painted = false;
};
