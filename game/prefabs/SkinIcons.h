#pragma once
// Pictures of the skins, drawn from the skins' own models: the shop's icon and grey icon and
// the reveal's large icon of every skin. The sprites exist from the content load on, named
// "icon<i>", "grey<i>" and "bigIcon<i>" by skin index; their pixels are drawn once per content
// load, at the first frame a renderer is ready (a headless run never has one, so its sprites
// stay without a texture and only their names show, in the dumps).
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

    // Draws every picture now if a renderer is ready and they are not drawn yet. True once the
    // pictures are drawn.
    bool Paint();
    bool Painted() const { return painted; }

    // The frame's render step: the first one with a renderer draws the pictures.
    void Render() override;

    // `picture` desaturated and darkened, with its alpha kept: the look of a locked skin.
    static std::shared_ptr<engine::Texture> Greyed(const engine::Texture& picture);

private:
    engine::Engine& engine;
    UnitsConfig& skins;
    bool painted = false;
};
