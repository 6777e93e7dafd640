/*
 * Generates a level's tower and rebuilds single platforms during play. Set-up walks the slots from
 * the top: a template is chosen by chance, copied and turned, given its unit, bonuses and cage,
 * then stored together with its generation record; the walls follow. The steps share `current`,
 * which places the platform, the length of `platfroms`, which decides whether it is the end one,
 * and the record being built. A caller must therefore set `current` before a build and store the
 * result before starting another.
 */
#include "game/tower/Level.h"

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "game/data/Bonus.h"
#include "game/data/CageUnit.h"
#include "game/data/Location.h"
#include "game/data/Platform.h"
#include "game/data/Saturating.h"
#include "game/data/Unit.h"
#include "game/hero/Player.h"
#include "game/tower/TowerGeometry.h"

#include <algorithm>
#include <numbers>

namespace {

using TowerGeometry::kBonusHeight;
using TowerGeometry::kBonusRadius;
using TowerGeometry::kFirstSlotHeight;
using TowerGeometry::kSegmentCount;
using TowerGeometry::kSlotCount;
using TowerGeometry::kTurnSteps;
using TowerGeometry::kWallCount;
using TowerGeometry::kWallSpacing;

constexpr float kPi = std::numbers::pi_v<float>;
// 2π as the generation draws it: a bonus angle in [0, this] radians.
constexpr float kFullTurn = 6.2831855f;
// Within this many slots of `last`, a platform gets a coin (2 in 3) instead of a weighted bonus.
constexpr int32_t kCoinSlots = 5;
// Where the cage and the caged character go on the end platform (its local frame).
constexpr glm::vec3 kCagePosition{0.0f, -0.25f, 0.0f};
constexpr glm::vec3 kCageUnitPosition{0.0f, 0.25f, 0.0f};
// The skin of the introduction's caged character.
constexpr int32_t kIntroCageSkin = 19;

engine::Engine& CurrentEngine() {
    return engine::Engine::Current();
}

glm::quat Yaw(float degrees) {
    return engine::rotation::AngleAxis(degrees, {0.0f, 1.0f, 0.0f});
}

// Without a hero this is false and PlayerLevel gives 0, so the level rules still have an answer.
bool IsIntro() {
    const Player* player = Player::instance.Get();
    return player && player->isIntro;
}

int32_t PlayerLevel() {
    const Player* player = Player::instance.Get();
    return player ? player->level : 0;
}

// The index of `platformTemplate` in the configuration's platform table; -1 when it is not one.
int32_t TemplateIndex(const GameConfig& config, const engine::SceneObject& platformTemplate) {
    // Templates are matched by address, so the argument must be the configuration's own object,
    // not a copy of it.
    for (size_t j = 0; j < config.platforms.size(); ++j) {
        if (config.platforms[j].Get() == &platformTemplate)
            return static_cast<int32_t>(j);
    }
    return -1;
}

}  // namespace

float Level::spaceHeight = TowerGeometry::kSlotSpacing;
engine::Ref<Level> Level::instance;

void Level::EarlySetUp() {
    instance = this;
    RegisterDebugHooks();
}

void Level::SetUp() {
    // Objects left under the tower in the scene are hidden before generation.
    std::vector<engine::Ref<engine::SceneObject>> leftovers;
    // Handles are collected before anything is hidden, so the second loop does not depend on the
    // child list, and a child that has gone is skipped.
    for (engine::Transform* child : GetTransform().Children())
        leftovers.emplace_back(&child->Owner());
    for (auto& child : leftovers) {
        if (child)
            child->SetActive(false);
    }

    // Must come before the first platform, because GetNextPlatform reads the record without a null
    // check.
    levelConfig = &gameConfig->GetLevel(PlayerLevel());
    // A copy, because GetWeightedLimited counts these limits down as bonuses are drawn.
    bonusLimits = gameConfig->bonusLimits;

    for (int32_t i = 0; i < kSlotCount; ++i) {
        current = i;
        engine::SceneObject* built = GetNextPlatform();
        // A null result is stored as well, which keeps entry i on slot i and the list's length
        // equal to `current` for the next build.
        StorePlatform(platfroms.size(), built);
    }
    for (int32_t i = 0; i < kWallCount; ++i)
        SpawWall(i);

    // The progress bar starts empty; only its width ever changes.
    if (engine::RectTransform* bar = fill.Get())
        bar->SetSizeDelta({0.0f, bar->SizeDelta().y});
}

// The index must not exceed the current size: equal appends, smaller replaces. Filing follows at
// once because the record holds only the latest build.
void Level::StorePlatform(size_t index, engine::SceneObject* platform) {
    if (index == platfroms.size())
        platfroms.emplace_back(platform);
    else
        platfroms[index] = platform;
    generation.File(index, platform);
}

glm::vec3 Level::GetPlatformPosition(int32_t i) const {
    // Slot 2, for example, lies at -(4.8 - 0.1) = -4.7.
    return glm::vec3(0.0f, -1.0f, 0.0f) *
           (spaceHeight * static_cast<float>(i) + (-kFirstSlotHeight));
}

// Makes one draw over two lists laid end to end: each template's own chance, then the pairs whose
// first member is the previous template. With chances {2, 1} and one matching pair of chance 1 the
// sum is 4: a draw of 2.5 picks template 1 with a random turn, while 3.5 picks the pair's second
// member at the pair's fixed angle.
engine::SceneObject* Level::GetNextPlatform() {
    const std::vector<float>& pc = levelConfig->platformChances;
    const std::vector<float>& sc = levelConfig->platformSetChances;
    const std::vector<PlatformSet>& sets = gameConfig->platformSets;
    const size_t m = std::min(sc.size(), sets.size());
    const int32_t p = prevGeneratedPlatform;

    float sum = 0.0f;
    for (float w : pc)
        sum += w;
    if (p != -1) {
        for (size_t j = 0; j < m; ++j) {
            if (sets[j].first == p)
                sum += sc[j];
        }
    }
    const float r = engine::Random::Range(0.0f, sum);

    float total = 0.0f;
    for (size_t j = 0; j < pc.size(); ++j) {
        total += pc[j];
        // With no previous platform the loop stops at template 0 whatever was drawn. The draw is
        // still made, so the first platform uses as many random numbers as any other taken from
        // this list.
        if (r <= total || p == -1) {
            // A turn of k steps; drawn for the first platform too, which stays unturned.
            const int32_t k = engine::Random::Range(0, kTurnSteps);
            const float angle =
                p == -1 ? 0.0f
                        : static_cast<float>(k) * kPi * 2.0f / static_cast<float>(kTurnSteps);
            prevGeneratedPlatform = static_cast<int32_t>(j);
            return GeneratePlatform(*gameConfig->platforms[j], angle, platfroms.empty());
        }
    }
    if (p == -1)
        return nullptr;  // an empty platform table

    // Chances are added in the same order as for the sum, so the last total equals it and a draw
    // at the very top still finds an entry. Null is left for when neither list has one.
    for (size_t j = 0; j < m; ++j) {
        if (sets[j].first != p)
            continue;
        total += sc[j];
        if (r <= total) {
            prevGeneratedPlatform = sets[j].second;
            return GeneratePlatform(*gameConfig->platforms[static_cast<size_t>(sets[j].second)],
                                    sets[j].angle * kPi / 180.0f, false);
        }
    }
    return nullptr;
}

engine::SceneObject* Level::GeneratePlatform(const engine::SceneObject& platformTemplate, float ang,
                                             bool isFirst) {
    const engine::SceneObject* source = &platformTemplate;
    bool isLast = false;
    // Compares the number of stored platforms, not `current`. When RestorePrevPlatform rebuilds a
    // slot the list is already full, so the template passed in is kept.
    if (static_cast<int32_t>(platfroms.size()) == last && !IsBonusLevel()) {
        source = gameConfig->platformEnd.Get();
        isLast = true;
    }

    engine::SceneObject& copy = CurrentEngine().Instantiate(*source, &GetTransform());
    engine::Transform& pose = copy.GetTransform();
    pose.SetPosition(GetPlatformPosition(current));

    // The introduction's end platform stays unturned so its cage faces the opening camera.
    const float yDegrees = isLast && IsIntro() ? 0.0f : ang * 180.0f / kPi;
    // The yaw is applied on the left, turning the platform about the vertical on top of the
    // template's own rotation.
    pose.SetRotation(Yaw(yDegrees) * pose.Rotation());

    GenerationRecord::Slot& record = generation.building;
    // Cleared before PlaceUnit runs, since that adds the unit to this same record.
    record = GenerationRecord::Slot{};
    record.platform = &copy;
    record.templateIndex = isLast ? -1 : TemplateIndex(*gameConfig, platformTemplate);
    record.isEnd = isLast;
    record.turnDegrees = GenerationRecord::NormalTurn(yDegrees);

    // A platform rebuilt after a revival is passed as first too, so it comes back without a unit.
    if (!levelConfig->isBonus && !isFirst)
        PlaceUnit(copy);

    const int draws = IsBonusLevel() ? 2 : 1;
    for (int d = 0; d < draws; ++d) {
        const engine::SceneObject* candidate = nullptr;
        // With the end at slot 32, slot 26 still draws from the weighted table and slots 27 to 32
        // draw for a coin.
        if (last - current > kCoinSlots) {
            candidate =
                GetWeightedLimited(gameConfig->bonuses, levelConfig->bonusChances, bonusLimits);
        } else {
            const int32_t r = engine::Random::Range(0, 3);
            candidate = r <= 1 ? gameConfig->bonusCoin.Get() : nullptr;
        }
        // The end platform makes its draw like the others, and the result is dropped inside.
        SpawnBonus(isLast, copy, candidate);
    }

    // The size test is the one used for the end platform, but without its bonus-level exception.
    if (static_cast<int32_t>(platfroms.size()) == last && IsCageLevel(PlayerLevel())) {
        PlaceCage(copy);
    }
    return &copy;
}

// Any failed step leaves the platform without a unit. The kind is drawn before the level is asked
// whether it allows it, and a refused kind is not drawn again, so its share of the chances becomes
// empty platforms.
void Level::PlaceUnit(engine::SceneObject& platformCopy) {
    Platform* platform = platformCopy.GetComponent<Platform>();
    if (!platform || platform->unitLocations.empty())
        return;

    engine::SceneObject* unitTemplate = GetWeighted(gameConfig->units, levelConfig->unitChances);
    if (!unitTemplate)
        return;
    // Read from the template, so a refused unit is never instantiated.
    const Unit* templateUnit = unitTemplate->GetComponent<Unit>();
    if (!templateUnit || !IsUnitsOnLevel(templateUnit->isMage))
        return;

    const int32_t k =
        engine::Random::Range(0, static_cast<int32_t>(platform->unitLocations.size()));
    engine::Transform* location = platform->unitLocations[static_cast<size_t>(k)].Get();
    if (!location)
        return;

    engine::SceneObject& unitCopy = CurrentEngine().Instantiate(*unitTemplate, nullptr);
    engine::Transform& pose = unitCopy.GetTransform();
    pose.SetParent(&platformCopy.GetTransform(), true);
    // The position is copied in world space, but the rotation is the location's local one, now
    // taken relative to the platform.
    pose.SetPosition(location->Position());
    pose.SetLocalRotation(location->LocalRotation());

    Unit* unit = unitCopy.GetComponent<Unit>();
    Location* spot = location->Owner().GetComponent<Location>();
    // The template was checked for a Unit above, so the copy's is used without another test.
    unit->location = spot;
    // A location object without a Location component gives the distance of a default-constructed
    // one.
    unit->distance = spot ? spot->distance : Location().distance;
    platform->units.emplace_back(unit);
    generation.building.unit = unit;
}

void Level::PlaceCage(engine::SceneObject& platformCopy) {
    engine::Transform& parent = platformCopy.GetTransform();
    // The cage and the character are independent: if the cage template is missing, the character
    // is still placed.
    if (const engine::SceneObject* cage = cageTemplate.Get()) {
        engine::SceneObject& copy = CurrentEngine().Instantiate(*cage, &parent);
        copy.GetTransform().SetLocalPosition(kCagePosition);
    }
    const engine::SceneObject* character = cageUnitTemplate.Get();
    if (!character)
        return;

    const int32_t level = PlayerLevel();
    // Level 9 gives 10 / 10 + 11 = 12 and level 79 gives 19, the last of 20 skins. The saturating
    // sum keeps the largest level number from overflowing.
    const int32_t index = IsIntro() ? kIntroCageSkin : saturating::Add(level, 1) / 10 + 11;
    engine::SceneObject& copy = CurrentEngine().Instantiate(*character, &parent);
    const bool dressed = ApplySkin(copy, index);
    copy.GetTransform().SetLocalPosition(kCageUnitPosition);
    if (CageUnit* cageUnit = copy.GetComponent<CageUnit>()) {
        if (engine::SceneObject* bubble = cageUnit->bubble.Get())
            bubble->SetActive(IsIntro());
        // The first character placed is the one recorded; a later one would not replace it.
        if (!generation.cage)
            generation.cage = GenerationRecord::Cage{&platformCopy, cageUnit, dressed ? index : -1};
    }
}

// Both tables are checked before anything is written, so a failure leaves the character as its
// template made it.
bool Level::ApplySkin(engine::SceneObject& character, int32_t index) const {
    const UnitsConfig& skins = gameConfig->skins;
    if (index < 0 || static_cast<size_t>(index) >= skins.mesh.size() ||
        static_cast<size_t>(index) >= skins.material.size()) {
        return false;  // the loader guarantees 20 skins
    }
    // The mesh and the material live on the same component here: the first renderer found.
    auto* renderer = character.GetComponentInChildren<engine::MeshRenderer>();
    if (!renderer)
        return false;
    renderer->mesh = skins.mesh[static_cast<size_t>(index)];
    renderer->sharedMaterial = skins.material[static_cast<size_t>(index)];
    return true;
}

void Level::SpawnBonus(bool isLast, engine::SceneObject& platform,
                       const engine::SceneObject* bonusTemplate) {
    // Leaving before the angle is drawn means that an empty draw uses no further random number.
    if (!bonusTemplate || isLast)
        return;
    // The parent is the tower, not the platform, so the bonus turns with the tower without being
    // one of the platform's children.
    engine::SceneObject& copy = CurrentEngine().Instantiate(*bonusTemplate, &GetTransform());
    const float a = engine::Random::Range(0.0f, kFullTurn);
    // Angle 0 lies towards +z and a quarter turn towards +x.
    copy.GetTransform().SetPosition(platform.GetTransform().Position() +
                                    glm::vec3(0.0f, 0.0f, 1.0f) * std::cos(a) * kBonusRadius +
                                    glm::vec3(1.0f, 0.0f, 0.0f) * std::sin(a) * kBonusRadius +
                                    glm::vec3(0.0f, 1.0f, 0.0f) * kBonusHeight);
    if (const Bonus* bonus = copy.GetComponent<Bonus>()) {
        // Comparing template addresses tells the coin rule's coin from one out of the weighted
        // table, which may have the same type. A copy without a Bonus component stays in the scene
        // unrecorded.
        generation.bonuses.push_back(
            {current, &copy, bonus->bonusType, bonusTemplate == gameConfig->bonusCoin.Get()});
    }
}

void Level::SpawWall(int32_t i) {
    const std::vector<TemplateObject>& walls = gameConfig->walls;
    // The drawn index is used directly, so the table must hold at least one wall.
    const int32_t k = engine::Random::Range(0, static_cast<int32_t>(walls.size()));
    engine::SceneObject& copy =
        CurrentEngine().Instantiate(*walls[static_cast<size_t>(k)], nullptr);
    engine::Transform& pose = copy.GetTransform();
    // The offset is added to the template's own position: wall 3 stands 28.8 lower.
    pose.SetPosition(pose.Position() +
                     glm::vec3(0.0f, -(static_cast<float>(i) * kWallSpacing), 0.0f));
    generation.walls.push_back({i, &copy});
}

void Level::RestorePrevPlatform() {
    // Nothing was destroyed yet: the first platform is still in place.
    if (targetPlatform <= 0)
        return;
    // With slot 5 next to go, slot 4 is rebuilt and becomes the next. `current` is set first
    // because the build takes its height and its bonus rule from it.
    current = targetPlatform - 1;
    engine::SceneObject* restored = GeneratePlatform(*gameConfig->platforms[0], 0.0f, true);
    StorePlatform(static_cast<size_t>(current), restored);
    targetPlatform -= 1;
}

// Walks a running total up to the draw. Weights {1, 0, 3} sum to 4: a draw of 1 gives entry 0, and
// 2.5 gives entry 2.
engine::SceneObject* Level::GetWeighted(const std::vector<TemplateObject>& objects,
                                        const std::vector<float>& weights) {
    const size_t n = std::min(objects.size(), weights.size());
    float sum = 0.0f;
    for (size_t i = 0; i < n; ++i)
        sum += weights[i];
    const float r = engine::Random::Range(0.0f, sum);
    float total = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        total += weights[i];
        if (r <= total)
            return objects[i].Get();
    }
    return nullptr;
}

engine::SceneObject* Level::GetWeightedLimited(const std::vector<TemplateObject>& objects,
                                               const std::vector<float>& weights,
                                               std::vector<int32_t>& limits) {
    const size_t n = std::min({objects.size(), weights.size(), limits.size()});
    float sum = 0.0f;
    // Both loops must skip the same used-up entries, or the draw could land beyond the last total.
    // With weights {5, 1, 1} and limits {0, 2, -1} the sum is 2: a draw of 0.4 takes entry 1 and
    // lowers its limit to 1.
    for (size_t i = 0; i < n; ++i) {
        if (limits[i] != 0)
            sum += weights[i];
    }
    // Drawn even when every entry is used up, so the count of random numbers does not depend on
    // the limits.
    const float r = engine::Random::Range(0.0f, sum);
    float total = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        if (limits[i] == 0)
            continue;
        total += weights[i];
        if (r <= total) {
            if (limits[i] >= 1)
                limits[i] -= 1;
            return objects[i].Get();
        }
    }
    return nullptr;
}

bool Level::IsBonusLevel() {
    Level* level = instance.Get();
    if (!level)
        return false;
    // Fetches the record on demand, so the question can be asked before SetUp has run. Without a
    // tower the answer is false.
    if (!level->levelConfig)
        level->levelConfig = &level->gameConfig->GetLevel(PlayerLevel());
    return level->levelConfig->isBonus;
}

bool Level::IsUnitsOnLevel(bool isMage) {
    if (IsIntro())
        return true;
    return PlayerLevel() >= (isMage ? 20 : 10);
}

bool Level::IsCageLevel(int32_t level) {
    if (IsIntro())
        return true;
    // The lower bound matters because -1 would pass the remainder test. The upper one stops at 79,
    // since 89 would ask PlaceCage for skin 20, past the table's end.
    return level >= 0 && level < 89 && (level + 1) % 10 == 0;
}

void Level::DisabelSegment(int32_t segment, engine::SceneObject& platfrorm) {
    engine::Transform& root = platfrorm.GetTransform();
    // The neighbour wraps round, so segment 23 also hides segment 0. Segments are addressed as the
    // platform's direct children, and an index beyond their count is skipped.
    for (int32_t index : {segment, (segment + 1) % kSegmentCount}) {
        if (index >= 0 && static_cast<size_t>(index) < root.ChildCount()) {
            root.GetChild(static_cast<size_t>(index)).Owner().SetActive(false);
        }
    }
}
