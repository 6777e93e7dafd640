#pragma once
// The tower of one level. Its start-of-level set-up builds 33 slots of platforms chosen by the
// level's chance record and turned, at most one unit per platform, bonuses beside them, 11 walls
// and, on a cage level, the cage with its character on the end platform. During play it
// destroys platforms one at a time from the top (KillPlatform, PlatformDestruction.cpp) and,
// every frame, walks the units and carries out what the hero asks of it (LevelUpdate.cpp).
//
// Geometry (TowerGeometry.h): the tower axis is the world y axis; slot i has its origin at
// height 0.1 - 2.4 i.
// A positive turn carries +z towards +x (clockwise seen from above). Platforms and bonuses are
// children of this component's transform (they turn with the tower); walls are roots.
//
// Random draws, in order, per platform: the platform choice (a float, then a turn index), the
// unit (a float for the weighted choice, an index for the location), each bonus draw (a float
// for the weighted choice or an index for the coin, then an angle when a bonus is placed);
// then one index per wall.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/DecalSet.h"
#include "game/data/GameConfig.h"
#include "game/data/UnitSet.h"
#include "game/tower/GenerationRecord.h"
#include "game/tower/TowerGeometry.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Collider;
class MeshRenderer;
}  // namespace engine
class Unit;

class Level : public engine::Component {
public:
    // Vertical distance between two slots, world units (TowerGeometry::kSlotSpacing).
    static float spaceHeight;
    // The current tower, set by the early set-up.
    static engine::Ref<Level> instance;

    // The game's configuration asset (scene).
    std::shared_ptr<const GameConfig> gameConfig;
    // The hero's transform (scene).
    engine::Ref<engine::Transform> player;
    // Every platform generated for this level; entry i is the platform of slot i.
    std::vector<engine::Ref<engine::SceneObject>> platfroms;
    // Slot of the next platform to be destroyed.
    int32_t targetPlatform = 0;
    // Slot the platform being generated is placed in.
    int32_t current = 0;
    // Slot of the end platform; grows on a bonus level as platforms are destroyed.
    int32_t last = TowerGeometry::kLastSlot;
    // Index into gameConfig->platforms of the template chosen last; -1 before the first.
    int32_t prevGeneratedPlatform = -1;
    // Progress bar (scene); only its width changes, 180 UI units when full.
    engine::Ref<engine::RectTransform> fill;
    // Progress text (scene).
    engine::Ref<engine::Text> percentLabel;
    // The runtime sets units and decals register in (scene).
    std::shared_ptr<UnitSet> units;
    std::shared_ptr<DecalSet> decals;
    // The looks of the burning pieces of a smashed platform (scene): with the contact timer
    // running, and without it.
    std::shared_ptr<engine::Material> speedMaterial;
    std::shared_ptr<engine::Material> rowMaterial;
    TemplateObject speedParticles;
    TemplateObject rowParticles;
    // The cage and the caged character put on the end platform of a cage level (scene).
    TemplateObject cageTemplate;
    TemplateObject cageUnitTemplate;
    // The chance record of this level (null until the set-up or the first IsBonusLevel()).
    const LevelChances* levelConfig = nullptr;
    // This level's working copy of gameConfig->bonusLimits.
    std::vector<int32_t> bonusLimits;
    // What the generation built, slot by slot, kept in step with `platfroms` (a revival's
    // rebuild and a bonus level's growth included); what play destroyed is left to its handles.
    GenerationRecord generation;

    // Width of the full progress bar, UI units.
    static constexpr float fillWidth = 180.0f;

    // Registers the tower and its script calls.
    void EarlySetUp() override;
    void SetUp() override;
    // Destroys the platform the hero has fallen past and carries out one pending smash, then
    // walks the units; nothing at all while the hero component is disabled.
    void FrameUpdate() override;

    // Destroys the platform of slot `targetPlatform` (never the end platform): progress text
    // and bar, the hero's combo, score (or the bonus-level countdown), then every visible piece
    // flies off and shrinks away in 2 s. `row` and `speed` choose the look of fiery pieces; on
    // a bonus level a new platform grows at the bottom.
    void KillPlatform(bool row, bool speed);

    // Chooses the template of the next slot (`current`) and builds it; null when the chance
    // record offers nothing.
    engine::SceneObject* GetNextPlatform();
    // Builds a copy of `platformTemplate` in slot `current`, turned by `ang` radians (the end
    // platform instead when this is slot `last` of a normal level), with its unit, bonuses and
    // cage.
    engine::SceneObject* GeneratePlatform(const engine::SceneObject& platformTemplate, float ang,
                                          bool isFirst);
    // Places a copy of `bonusTemplate` (may be null: nothing) beside `platform`, on the circle
    // of radius 1.5 about the axis, 0.8 above the platform's origin.
    void SpawnBonus(bool isLast, engine::SceneObject& platform,
                    const engine::SceneObject* bonusTemplate);
    // Wall i, 9.6 i below its template's own position; walls do not turn with the tower.
    void SpawWall(int32_t i);
    // After a revival: rebuilds the platform destroyed last as an unturned copy of template 0 and
    // makes it the next one to destroy. Nothing happens while no platform was destroyed.
    void RestorePrevPlatform();
    // World position of slot i's origin.
    glm::vec3 GetPlatformPosition(int32_t i) const;
    // Weighted choice over the first min(|objects|, |weights|) entries; ties go to the lowest
    // index. Null when there is no entry.
    static engine::SceneObject* GetWeighted(const std::vector<TemplateObject>& objects,
                                            const std::vector<float>& weights);
    // As GetWeighted, over the entries whose limit is not 0; the chosen entry's positive limit
    // is lowered by one (a negative limit never runs out).
    static engine::SceneObject* GetWeightedLimited(const std::vector<TemplateObject>& objects,
                                                   const std::vector<float>& weights,
                                                   std::vector<int32_t>& limits);

    // The current level is a bonus level (reads the record itself when the set-up has not yet).
    static bool IsBonusLevel();
    // Units of that kind may stand on this level's platforms.
    static bool IsUnitsOnLevel(bool isMage);
    // `level` ends in a cage: 9, 19, ..., 79, and the introduction.
    static bool IsCageLevel(int32_t level);

    // Hides segment `segment` of a 24-segment platform and the one after it.
    void DisabelSegment(int32_t segment, engine::SceneObject& platfrorm);

private:
    // Stores `platform` as platfroms[index] (appending when index is the size) and files the
    // generation record of the build that produced it.
    void StorePlatform(size_t index, engine::SceneObject* platform);
    void PlaceUnit(engine::SceneObject& platformCopy);
    void PlaceCage(engine::SceneObject& platformCopy);
    void RegisterDebugHooks();

    // Destruction (PlatformDestruction.cpp).
    void ShowProgressText();
    void SetFillWidth(float width);
    // The piece flies off with its own rigid body and shrinks away; a fiery piece of a smash
    // (`fiery`) takes `look` and a copy of `particles` (either may be null).
    void TakeApart(engine::MeshRenderer& piece, bool fiery,
                   const std::shared_ptr<engine::Material>& look,
                   const engine::SceneObject* particles);
    void GrowBonusPlatform();

    // The frame update's unit rules (LevelUpdate.cpp).
    void MoveUnit(Unit& unit, float dt, const glm::vec3& heroPosition);
    void TurnBack(Unit& unit);
    static void Throw(const engine::Ref<Unit>& mage);
    static void EndFireball(const engine::Ref<Unit>& fireball);

    // Pieces found by a destruction; kept to spare the allocation at every one.
    std::vector<engine::MeshRenderer*> pieces;
    std::vector<engine::Collider*> colliders;
    // The first mesh renderer of `character` takes skin `index`'s mesh and material; false when
    // the index is not in the skin table or there is no renderer.
    bool ApplySkin(engine::SceneObject& character, int32_t index) const;
};
