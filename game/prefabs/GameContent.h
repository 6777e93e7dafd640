#pragma once
// The game's content for one engine: the checked recipes, the shared materials, meshes and
// textures built from them, the template objects (inactive, under one root that survives scene
// loads), the GameConfig asset that lists them, and the runtime sets. Loaded once, before the
// scene first loads; read-only afterwards.

#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "game/content/ContentLoader.h"
#include "game/content/ContentRecipes.h"
#include "game/data/DecalSet.h"
#include "game/data/GameConfig.h"
#include "game/data/UnitSet.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

class SkinIcons;
namespace engine {
class AudioClip;
}

class GameContent : public engine::EngineService {
public:
    explicit GameContent(engine::Engine& engine);
    ~GameContent() override;

    static GameContent& Of(engine::Engine& engine) { return engine.Service<GameContent>(); }
    static GameContent& Current() { return Of(engine::Engine::Current()); }

    // Reads assets/config in `directory` and builds everything. On a content problem nothing is
    // built and the one-line message (file, entry, problem) is returned; empty on success.
    std::string LoadDirectory(const std::string& directory);
    // Builds everything from already checked content.
    void Build(ContentLoader::Files files);
    bool Loaded() const { return config != nullptr; }

    // The asset the tower, the hero and the shop share. Tests may edit it before a scene load.
    std::shared_ptr<GameConfig> config;
    std::shared_ptr<UnitSet> units;
    std::shared_ptr<DecalSet> decals;
    // Every material of game.json by name. "level" is on every plain piece (the hero sets the
    // level's theme on it); "splat" is the decals'; "speed" and "row" are the smash looks.
    std::map<std::string, std::shared_ptr<engine::Material>> materials;
    std::shared_ptr<engine::Material> Material(const std::string& name) const;
    // Scene templates of the tower.
    TemplateObject cageTemplate;
    TemplateObject cageUnitTemplate;
    TemplateObject speedParticles;
    TemplateObject rowParticles;

    const GameRecipes& Recipes() const { return recipes; }
    // The skins' pictures (config->skins.icon, grey, bigIcon), drawn at the first frame with a
    // renderer; null before the content is built.
    SkinIcons* Icons() const { return icons.get(); }

    // The HUD's shapes (HudTextures), built on first use and kept: a scene load does not draw
    // them again.
    const std::shared_ptr<engine::Texture>& HudDisc();
    const std::shared_ptr<engine::Texture>& HudRounded();
    // The other pictures the scene's UI draws in code (the rate prompt's star, the reveal's
    // glow, the shop's symbols), kept by `key` the same way: `draw` runs for the first scene
    // load that asks for `key`, later loads share its texture. A key names one drawing: the
    // same key with other parameters gives the first drawing.
    const std::shared_ptr<engine::Texture>& Picture(
        const std::string& key, const std::function<std::shared_ptr<engine::Texture>()>& draw);

    // The packaged sound file `file` (a plain file name) of the engine's audio system as a
    // clip, read at the first scene load that asks for it and kept for the later ones; null
    // (with the audio system's log line) when it is no readable sound, asked again next time.
    std::shared_ptr<const engine::AudioClip> Clip(const std::string& file);

private:
    engine::Engine& engine;
    GameRecipes recipes;
    engine::Ref<engine::SceneObject> templatesRoot;
    std::unique_ptr<SkinIcons> icons;
    std::shared_ptr<engine::Texture> hudDisc;
    std::shared_ptr<engine::Texture> hudRounded;
    std::map<std::string, std::shared_ptr<engine::Texture>, std::less<>> pictures;
    std::map<std::string, std::shared_ptr<const engine::AudioClip>> clips;  // by full path
};
