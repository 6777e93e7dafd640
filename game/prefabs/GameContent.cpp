/*
 * Turns checked recipes into the objects a game runs on: materials first, then inactive template
 * objects, then the skins, textures and levels, gathered in one config that is published at the
 * very end. Build fills the members in dependency order, since the factories take the material map
 * and units take the fireball templates made before them. The remaining methods are lookups and
 * caches that make a texture or clip on first request and share it afterwards.
 */
#include "game/prefabs/GameContent.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "game/content/ContentError.h"
#include "game/prefabs/EffectFactory.h"
#include "game/prefabs/HudTextures.h"
#include "game/prefabs/ModelFactory.h"
#include "game/prefabs/PlatformFactory.h"
#include "game/prefabs/RecipeBuilder.h"
#include "game/prefabs/SkinIcons.h"
#include "game/prefabs/TemplateDressing.h"

#include <fmt/format.h>

#include <cassert>

namespace {
// The strength of the silhouette rim every skin wears (engine::Material::rim).
constexpr float kSkinRim = 0.9f;
}  // namespace

GameContent::GameContent(engine::Engine& e) : engine(e) {}

// Defaulted here rather than in the header, where SkinIcons is only forward declared: unique_ptr
// needs the complete type to delete it.
GameContent::~GameContent() = default;

std::string GameContent::LoadDirectory(const std::string& directory) {
    ContentLoader::Files read;
    // Reading finishes before Build touches any member, so a ContentError leaves this object as it
    // was. Other exception types pass through to the caller.
    try {
        read = ContentLoader::ReadDirectory(directory);
    } catch (const ContentError& e) {
        return e.what();
    }
    Build(std::move(read));
    return {};
}

std::shared_ptr<engine::Material> GameContent::Material(const std::string& name) const {
    // find, unlike operator[], adds no empty entry for an unknown name; the caller gets null
    // instead.
    auto it = materials.find(name);
    return it == materials.end() ? nullptr : it->second;
}

void GameContent::Build(ContentLoader::Files read) {
    assert(!Loaded() && "content is built once per engine");
    // Only the game part is moved out; read.levels stays intact for the end of Build. From here on
    // g must refer to the member, as read.game has been emptied.
    recipes = std::move(read.game);
    const GameRecipes& g = recipes;
    for (const auto& [name, recipe] : g.materials)
        materials[name] = RecipeBuilder::BuildMaterial(recipe, name);
    units = std::make_shared<UnitSet>();
    decals = std::make_shared<DecalSet>();
    auto cfg = std::make_shared<GameConfig>();

    // Templates live under one inactive root, so none of them ever wakes; copies do.
    engine::SceneObject& root = engine::SceneObject::Create("Templates");
    // Switched off before the first make call, so each template is created under an already
    // inactive parent.
    root.SetActive(false);
    root.MarkSurviveSceneLoads();
    templatesRoot = &root;
    engine::Transform* under = &root.GetTransform();
    auto make = [&](const engine::Prefab& prefab) -> TemplateObject {
        return TemplateObject(&engine.Instantiate(prefab, under));
    };

    TemplateDressing dressing(materials);
    ModelFactory models(dressing);
    PlatformFactory platforms(g.geometry, dressing);

    for (const PlatformRecipe& p : g.platforms)
        cfg->platforms.push_back(make(platforms.Platform(p)));
    cfg->platformSets = g.platformSets;
    cfg->platformEnd = make(models.PlatformEnd(g.platformEnd));
    // The fireball templates, in the content's order: a mage's unit names its own.
    std::vector<TemplateObject> fireballs;
    for (const UnitRecipe& f : g.fireballs) {
        fireballs.push_back(make(models.Unit(f, units, nullptr)));
        EffectFactory::AddFireballFlame(*fireballs.back());
    }
    for (const UnitRecipe& u : g.units) {
        // Starts empty for each unit and stays so when no fireball model has the name the unit
        // gives. With fireballs named a and b, a unit asking for b gets index 1; if two shared a
        // name, the later would win.
        TemplateObject fireball;
        for (size_t i = 0; i < g.fireballs.size(); ++i) {
            if (g.fireballs[i].model.name == u.fireball)
                fireball = fireballs[i];
        }
        cfg->units.push_back(make(models.Unit(u, units, fireball)));
        if (u.isMage)
            EffectFactory::AddMageCasting(*cfg->units.back());
    }
    for (const BonusRecipe& b : g.bonuses) {
        cfg->bonuses.push_back(make(models.Bonus(b, b.bonusType == BonusType::Coin)));
    }
    cfg->bonusCoin = make(models.Bonus(g.bonusCoin, true));
    cfg->bonusLimits = g.bonusLimits;
    for (const ModelRecipe& w : g.walls)
        cfg->walls.push_back(make(models.Wall(w)));
    cageTemplate = make(models.Cage(g.cage));
    cageUnitTemplate = make(models.CageUnit(g.cageUnit));
    // The flames glow: additive dots in their recipe's colour (no material), over the burning
    // piece's own smash material.
    speedParticles = make(models.Particles("speed particles", g.speedParticles, nullptr));
    rowParticles = make(models.Particles("row particles", g.rowParticles, nullptr));

    // Mesh, material and price are pushed together, so index i means the same skin in all three
    // lists. SkinIcons is handed them only once they are filled.
    for (const SkinRecipe& s : g.skins) {
        cfg->skins.mesh.push_back(dressing.MeshFor(s.mesh, "skin " + s.name));
        auto material = std::make_shared<engine::Material>("skin " + s.name, s.color);
        // Every skin keeps its silhouette on light and dark backgrounds alike.
        material->rim = kSkinRim;
        cfg->skins.material.push_back(std::move(material));
        cfg->skins.price.push_back(s.price);
    }
    // The shop's and the reveal's pictures of the skins, drawn once a renderer is ready.
    icons = std::make_unique<SkinIcons>(engine, cfg->skins);
    for (size_t i = 0; i < g.themes.size(); ++i) {
        cfg->levelConfig.themes.push_back(
            RecipeBuilder::BuildTexture(g.themes[i], fmt::format("theme {}", i)));
    }
    for (size_t i = 0; i < g.splatColors.size(); ++i) {
        cfg->levelConfig.splatColors.push_back(
            RecipeBuilder::BuildTexture(g.splatColors[i], fmt::format("splat {}", i)));
    }
    // Until the hero puts on the level's theme, the plain pieces show the first one.
    if (auto level = Material("level"))
        level->mainTexture = cfg->levelConfig.themes.front();
    // Changes the shared material itself, so every piece holding it sees the texture. An unknown
    // name skips this; otherwise front() needs at least one splat colour.
    if (auto splat = Material(g.splatMaterial))
        splat->mainTexture = cfg->levelConfig.splatColors.front();
    cfg->levels = std::move(read.levels.levels);
    cfg->introLevel = std::move(read.levels.introLevel);
    // Last on purpose: Loaded() tests config, so it stays false until everything above is in
    // place.
    config = std::move(cfg);
}

const std::shared_ptr<engine::Texture>& GameContent::HudDisc() {
    if (!hudDisc)
        hudDisc = HudTextures::Disc();
    return hudDisc;
}

const std::shared_ptr<engine::Texture>& GameContent::HudRounded() {
    if (!hudRounded)
        hudRounded = HudTextures::Rounded();
    return hudRounded;
}

const std::shared_ptr<engine::Texture>& GameContent::Picture(
    const std::string& key, const std::function<std::shared_ptr<engine::Texture>()>& draw) {
    auto it = pictures.find(key);
    // draw runs only on a miss, and its result is kept even if null. The returned reference stays
    // valid as more pictures are added, because std::map does not move its elements.
    if (it == pictures.end())
        it = pictures.emplace(key, draw()).first;
    return it->second;
}

std::shared_ptr<const engine::AudioClip> GameContent::Clip(const std::string& file) {
    // By the full path: the audio system's asset directory may change between loads.
    const auto path = engine.Service<engine::AudioSystem>().PackagedFile(file);
    if (!path)
        return nullptr;
    auto it = clips.find(path->string());
    if (it != clips.end())
        return it->second;
    std::shared_ptr<const engine::AudioClip> clip = engine::AudioClip::Load(*path);
    // Only a successful load is stored, so a failed one is tried again on the next call.
    if (clip)
        clips.emplace(path->string(), clip);
    return clip;
}
