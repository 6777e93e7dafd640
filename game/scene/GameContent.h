#pragma once
// The game's content for one engine: the checked recipes, the template objects built from them
// (inactive, under one root that survives scene loads), the GameConfig asset that lists them,
// and the runtime sets. Loaded once, before the scene first loads; read-only afterwards.

#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "game/data/DecalSet.h"
#include "game/data/GameConfig.h"
#include "game/data/UnitSet.h"
#include "game/scene/ContentLoader.h"
#include "game/scene/ContentRecipes.h"

#include <memory>
#include <string>

class TemplateDressing;

class GameContent : public engine::EngineService {
public:
    explicit GameContent(engine::Engine& engine);
    ~GameContent() override;

    static GameContent& Of(engine::Engine& engine) { return engine.Service<GameContent>(); }
    static GameContent& Current() { return Of(engine::Engine::Current()); }

    // Reads assets/config in `directory` and builds the templates. On a content problem nothing
    // is built and the one-line message (file, entry, problem) is returned; empty on success.
    std::string LoadDirectory(const std::string& directory);
    // Builds the templates from already checked content (tests edit it first).
    void Build(ContentLoader::Files files);
    bool Loaded() const { return config != nullptr; }

    // The asset the tower, the hero and the shop share. Tests may edit it before a scene load.
    std::shared_ptr<GameConfig> config;
    std::shared_ptr<UnitSet> units;
    std::shared_ptr<DecalSet> decals;
    // Scene templates of the tower.
    TemplateObject cageTemplate;
    TemplateObject cageUnitTemplate;
    // The fireball templates, by the mages' recipes' order.
    std::vector<TemplateObject> fireballs;
    // The flames put on the fiery pieces of a smashed platform, by kind of smash.
    TemplateObject speedParticles;
    TemplateObject rowParticles;

    const GameRecipes& Recipes() const { return files.game; }
    // The shared material of that name in the content, or null (the scene hands some to its
    // components; changing one changes every renderer that uses it).
    std::shared_ptr<engine::Material> Material(const std::string& name);
    const LevelRecipes& LevelRecords() const { return files.levels; }

private:
    engine::Engine& engine;
    ContentLoader::Files files;
    std::unique_ptr<TemplateDressing> dressing;
    engine::Ref<engine::SceneObject> templatesRoot;
};
