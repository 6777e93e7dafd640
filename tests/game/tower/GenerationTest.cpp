// The tower a level builds: slots, the first platform, turns, units, bonuses, walls, the
// revival restore and the order of the random draws, through the real scene and content.

#include "PlayFixture.h"
#include "TowerTestSupport.h"

#include "engine/core/Core.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "game/data/Bonus.h"
#include "game/data/CageUnit.h"
#include "game/data/Location.h"
#include "game/data/Markers.h"
#include "game/data/Platform.h"
#include "game/data/Unit.h"
#include "game/tower/MainCilinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

using namespace tower_test;
using testing_support::GameHarness;

namespace {

constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;

glm::vec3 OnCircle(float degrees, float radius, float y) {
    return {std::sin(degrees * kDeg) * radius, y, std::cos(degrees * kDeg) * radius};
}

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(GenerationTest, SlotsSitOnTheAxisAtTheirHeights) {
    struct Case {
        int slot;
        float y;
    };
    const Case cases[] = {
        {0, 0.1f},     // the first platform, just above the origin
        {1, -2.3f},    // one slot (2.4) lower
        {32, -76.7f},  // the end platform
    };
    GameHarness h;
    h.StartAtLevel(3);
    Level& level = h.LoadGame();
    ASSERT_EQ(level.platfroms.size(), 33u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        glm::vec3 expected(0.0f, c.y, 0.0f);
        ExpectNear(level.GetPlatformPosition(c.slot), expected);
        ExpectNear(level.platfroms[static_cast<size_t>(c.slot)]->GetTransform().Position(),
                   expected);
    }
}

TEST(GenerationTest, TheTowerRootCarriesMainCilinderAndLevelAndOwnsPlatformsAndBonuses) {
    GameHarness h;
    h.StartAtLevel(3);
    Level& level = h.LoadGame();
    ASSERT_TRUE(MainCilinder::instance);
    EXPECT_EQ(&MainCilinder::instance->Owner(), &level.Owner());
    // Turning the tower turns every platform and bonus: all are its children.
    for (const auto& p : level.platfroms)
        EXPECT_EQ(p->GetTransform().Parent(), &level.GetTransform());
    int bonuses = 0;
    for (engine::Transform* child : level.GetTransform().Children()) {
        if (child->Owner().GetComponent<Bonus>())
            ++bonuses;
    }
    EXPECT_GT(bonuses, 0);
}

TEST(GenerationTest, FirstPlatformIsTemplateZeroUnturnedAndUnitlessWhateverItsChance) {
    struct Case {
        const char* what;
        int level;
        uint64_t seed;
        bool zeroFirstChance;  // weigh only "wide-gap": template 0 has chance 0
    };
    const Case cases[] = {
        {"level 0 as authored", 0, 1, false},
        {"level 30 (units on) as authored", 30, 2, false},
        {"level 30, template 0 weighted 0", 30, 3, true},
        {"level 55, template 0 weighted 0", 55, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h(c.seed);
        h.StartAtLevel(c.level);
        if (c.zeroFirstChance) {
            LevelChances& record = h.Config().levels[static_cast<size_t>(c.level)];
            record.platformChances = Only(h, PlatformIndex(h, "wide-gap"));
            record.unitChances = {1.0f, 1.0f};
        }
        h.LoadGame();
        Json first = Dump(h)["platforms"][0];
        EXPECT_EQ(first["templateIndex"], 0);
        EXPECT_EQ(first["turnDegrees"], 0.0f);
        EXPECT_TRUE(first["unit"].is_null());
        if (c.zeroFirstChance) {
            for (size_t i = 1; i < 32; ++i)
                EXPECT_EQ(Dump(h)["platforms"][i]["templateIndex"], 1);
        }
    }
}

TEST(GenerationTest, AllZeroChancesGiveTemplateZeroTurnedByRandomMultiplesOf30) {
    GameHarness h(7);
    h.StartAtLevel(12);
    LevelChances& record = h.Config().levels[12];
    record.platformChances.assign(h.Config().platforms.size(), 0.0f);
    record.platformSetChances.assign(h.Config().platformSets.size(), 0.0f);
    h.LoadGame();
    Json platforms = Dump(h)["platforms"];
    std::set<float> turns;
    for (size_t i = 0; i < 32; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(platforms[i]["templateIndex"], 0);
        float turn = platforms[i]["turnDegrees"];
        EXPECT_EQ(std::fmod(turn, 30.0f), 0.0f);
        turns.insert(turn);
    }
    // 31 draws out of 12 values: a fixed turn would be a fault.
    EXPECT_GE(turns.size(), 6u);
}

// One platform built by hand with a copy of the generator as the oracle: the draws come in the
// documented order (platform choice, turn, unit choice, location, bonus draw, bonus angle) and
// land where the geometry says (positive turns carry +z towards +x).
TEST(GenerationTest, OnePlatformsDrawsComeInOrderAndPlaceEverything) {
    const uint64_t seeds[] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (uint64_t seed : seeds) {
        SCOPED_TRACE(seed);
        GameHarness h(seed);
        h.StartAtLevel(30);
        const int narrow = PlatformIndex(h, "narrow-gap");
        LevelChances& record = h.Config().levels[30];
        record.platformChances = Only(h, narrow);
        record.platformSetChances.assign(h.Config().platformSets.size(), 0.0f);
        record.unitChances = {1.0f, 0.0f};  // walkers only
        Level& level = h.LoadGame();

        // A platform far below the end: bonuses come from the coin rule (a draw in 0..2).
        level.current = 40;
        level.prevGeneratedPlatform = narrow;
        engine::RandomGenerator oracle = h.Engine().random;
        const size_t childrenBefore = level.GetTransform().ChildCount();
        engine::SceneObject* p = level.GetNextPlatform();
        ASSERT_NE(p, nullptr);

        oracle.Range(0.0f, 1.0f);                 // the platform choice (one template)
        const int k = oracle.Range(0, 12);        // the turn
        oracle.Range(0.0f, 1.0f);                 // the unit choice (walkers only)
        const int location = oracle.Range(0, 2);  // narrow-gap has two locations
        const int coin = oracle.Range(0, 3);      // 0 or 1: a coin, 2: nothing
        const float turn = static_cast<float>(k) * 30.0f;

        const glm::vec3 slot(0.0f, 0.1f - 2.4f * 40.0f, 0.0f);
        ExpectNear(p->GetTransform().Position(), slot, 1e-3f);
        // The template's location i sits at angle a on the 1.5 circle; turned by `turn`.
        const float angles[] = {20.0f, 200.0f};
        const float distances[] = {260.0f, 90.0f};
        Platform* platform = p->GetComponent<Platform>();
        ASSERT_EQ(platform->units.size(), 1u);
        Unit& unit = *platform->units[0];
        EXPECT_EQ(&unit.GetTransform().Parent()->Owner(), p);
        ExpectNear(unit.GetTransform().Position(),
                   slot + OnCircle(angles[location] + turn, 1.5f, 0.0f), 1e-3f);
        EXPECT_EQ(unit.distance, distances[location]);
        EXPECT_EQ(unit.location.Get(), platform->unitLocations[static_cast<size_t>(location)]
                                           ->Owner()
                                           .GetComponent<Location>());
        EXPECT_TRUE(level.units->Contains(unit));

        size_t added = level.GetTransform().ChildCount() - childrenBefore;
        if (coin <= 1) {
            const float a = oracle.Range(0.0f, 6.2831855f);
            ASSERT_EQ(added, 2u);  // the platform and its coin
            engine::SceneObject& bonus = level.GetTransform().GetChild(childrenBefore + 1).Owner();
            EXPECT_EQ(bonus.name, h.Config().bonusCoin->name);
            glm::vec3 expected = slot + glm::vec3(std::sin(a) * 1.5f, 0.8f, std::cos(a) * 1.5f);
            ExpectNear(bonus.GetTransform().Position(), expected, 1e-3f);
        } else {
            EXPECT_EQ(added, 1u);
        }
        // The next draw of both generators is the same: nothing else was drawn.
        EXPECT_EQ(oracle.NextBits(), h.Engine().random.NextBits());
    }
}

TEST(GenerationTest, RestorePrevPlatformRebuildsTheLastDestroyedSlotAsTheFirstTemplate) {
    struct Case {
        int targetPlatform;
        int restoredSlot;  // -1: nothing happens
    };
    const Case cases[] = {
        {5, 4},   // slot 4 was destroyed last
        {1, 0},   // the very first platform
        {0, -1},  // nothing destroyed yet: nothing to restore
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targetPlatform);
        GameHarness h(11);
        h.StartAtLevel(40);
        Level& level = h.LoadGame();
        std::vector<engine::SceneObject*> before;
        for (auto& p : level.platfroms)
            before.push_back(p.Get());
        level.targetPlatform = c.targetPlatform;
        level.RestorePrevPlatform();
        ASSERT_EQ(level.platfroms.size(), 33u);
        for (size_t i = 0; i < before.size(); ++i) {
            if (static_cast<int>(i) == c.restoredSlot)
                continue;
            EXPECT_EQ(level.platfroms[i].Get(), before[i]) << i;
        }
        if (c.restoredSlot < 0) {
            EXPECT_EQ(level.targetPlatform, 0);
            continue;
        }
        EXPECT_EQ(level.targetPlatform, c.restoredSlot);
        engine::SceneObject& restored = *level.platfroms[static_cast<size_t>(c.restoredSlot)];
        EXPECT_NE(&restored, before[static_cast<size_t>(c.restoredSlot)]);
        Json entry = Dump(h)["platforms"][static_cast<size_t>(c.restoredSlot)];
        EXPECT_EQ(entry["templateIndex"], 0);
        EXPECT_EQ(entry["turnDegrees"], 0.0f);
        EXPECT_TRUE(entry["unit"].is_null());
        EXPECT_FALSE(entry["isEnd"]);
        ExpectNear(restored.GetTransform().Position(), level.GetPlatformPosition(c.restoredSlot));
    }
}

TEST(GenerationTest, DisabelSegmentHidesTheSegmentAndTheNextOneRoundTheRing) {
    struct Case {
        int segment;
        int hidden[2];
    };
    const Case cases[] = {{3, {3, 4}}, {22, {22, 23}}, {23, {23, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.segment);
        GameHarness h;
        h.StartAtLevel(2);
        Level& level = h.LoadGame();
        engine::SceneObject& platform = *level.platfroms[3];
        level.DisabelSegment(c.segment, platform);
        for (int k = 0; k < 24; ++k) {
            bool hidden = k == c.hidden[0] || k == c.hidden[1];
            EXPECT_EQ(platform.GetTransform().GetChild(static_cast<size_t>(k)).Owner().ActiveSelf(),
                      !hidden)
                << k;
        }
    }
}

TEST(GenerationTest, ElevenWallsLineTheShaftWithoutTurningWithTheTower) {
    GameHarness h(5);
    h.StartAtLevel(6);
    Level& level = h.LoadGame();
    Json walls = Dump(h)["walls"];
    ASSERT_EQ(walls.size(), 11u);
    std::set<std::string> designs;
    int index = 0;
    for (engine::SceneObject* root : h.Engine().RootObjects()) {
        for (const TemplateObject& design : h.Config().walls) {
            if (design->name != root->name)
                continue;
            designs.insert(root->name);
            // Each wall is 9.6 lower than the previous, from its design's own height.
            EXPECT_NEAR(root->GetTransform().Position().y,
                        design->GetTransform().Position().y - 9.6f * static_cast<float>(index),
                        1e-4f);
            EXPECT_FALSE(root->GetTransform().IsChildOf(level.GetTransform()));
            ++index;
        }
    }
    EXPECT_EQ(index, 11);
    EXPECT_GE(designs.size(), 2u);  // chosen at random among the designs
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(walls[static_cast<size_t>(i)]["index"], i);
}

TEST(GenerationTest, ObjectsLeftUnderTheTowerAreHiddenBeforeGeneration) {
    GameHarness h;
    h.StartAtLevel(1);
    h.Engine().scenes.LoadSceneImmediately("SampleScene");
    Level& level = *Level::instance;
    engine::SceneObject& leftover = engine::SceneObject::Create("leftover", &level.GetTransform());
    h.RunFrames(1);
    EXPECT_FALSE(leftover.ActiveSelf());
    EXPECT_EQ(level.platfroms.size(), 33u);
    EXPECT_TRUE(level.platfroms[0]->ActiveSelf());
}

TEST(GenerationTest, BonusesFloatOnTheUnitCircleAboveTheirPlatforms) {
    GameHarness h(21);
    h.StartAtLevel(25);
    Level& level = h.LoadGame();
    Json bonuses = Dump(h)["bonuses"];
    ASSERT_GT(bonuses.size(), 20u);
    for (const Json& b : bonuses) {
        int slot = b["slot"];
        glm::vec3 p(b["position"][0], b["position"][1], b["position"][2]);
        EXPECT_NEAR(std::hypot(p.x, p.z), 1.5f, 1e-4f);
        EXPECT_NEAR(p.y, level.GetPlatformPosition(slot).y + 0.8f, 1e-4f);
    }
}

TEST(GenerationTest, TheSetUpEmptiesTheProgressBarKeepingItsHeight) {
    GameHarness h;
    h.StartAtLevel(1);
    h.Engine().scenes.LoadSceneImmediately("SampleScene");
    engine::SceneObject& bar =
        engine::SceneObject::Create("fill", nullptr, std::make_unique<engine::RectTransform>());
    auto& rect = bar.GetTransformAs<engine::RectTransform>();
    rect.SetSizeDelta({120.0f, 14.0f});
    Level::instance->fill = &rect;
    h.RunFrames(1);
    EXPECT_EQ(rect.SizeDelta(), glm::vec2(0.0f, 14.0f));
}

// The generation record against the scene it describes, worked out from the objects alone (the
// copies' names, poses, components and parents), as built and after play has changed the
// tower under it: smashed platforms, a collected bonus, a revival's rebuild on a turned tower,
// a bonus level grown by destruction.
TEST(GenerationTest, TheGenerationRecordAgreesWithTheScene) {
    enum class Play {
        AsBuilt,
        Smashed,  // three smashes, a bonus collected, the pieces gone
        Rebuilt,  // then a revival's rebuild with the tower turned
        Grown,    // two destructions of a bonus level: two more slots at the bottom
    };
    struct Case {
        const char* what;
        int level;  // -1: the introduction
        uint64_t seed;
        Play play;
    };
    const Case cases[] = {
        {"a plain level", 3, 1, Play::AsBuilt},
        {"walkers and mages", 25, 2, Play::AsBuilt},
        {"walkers and mages after smashes", 25, 3, Play::Smashed},
        {"a rebuilt slot under a turned tower", 25, 4, Play::Rebuilt},
        {"a cage level", 9, 5, Play::AsBuilt},
        {"the introduction", -1, 6, Play::AsBuilt},
        {"a grown bonus level", 4, 7, Play::Grown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h(c.seed);
        Level* loaded = nullptr;
        if (c.level < 0) {
            h.StartIntro();
            loaded = &h.LoadGame();
        } else {
            loaded = &LoadLevel(h, c.level, 1.0f, 1.0f);
        }
        Level& level = *loaded;
        const GameConfig& config = h.Config();
        HoldHero(kAwayFromTheTower);

        if (c.play == Play::Smashed || c.play == Play::Rebuilt) {
            for (int i = 0; i < 3; ++i)
                level.KillPlatform(true, false);
            for (engine::Transform* child : level.GetTransform().Children()) {
                if (child->Owner().GetComponent<Bonus>()) {
                    engine::Destroy(child->Owner());
                    break;
                }
            }
            h.RunFrames(150);  // the pieces shrink away in 2 s
        }
        if (c.play == Play::Rebuilt) {
            level.GetTransform().SetRotation(engine::rotation::AngleAxis(70.0f, {0, 1, 0}));
            level.RestorePrevPlatform();
        }
        if (c.play == Play::Grown) {
            level.KillPlatform(false, false);
            level.KillPlatform(false, false);
            ASSERT_EQ(level.platfroms.size(), 35u);
        }
        const GenerationRecord& record = level.generation;

        // Slots: entry i describes platfroms[i]: its template by name, its turn relative to
        // the template's own pose, its end marker and the live unit standing on it.
        ASSERT_EQ(record.slots.size(), level.platfroms.size());
        int units = 0;
        for (size_t i = 0; i < record.slots.size(); ++i) {
            SCOPED_TRACE(i);
            const GenerationRecord::Slot& slot = record.slots[i];
            engine::SceneObject* p = level.platfroms[i].Get();
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(slot.platform.Get(), p);
            EXPECT_EQ(slot.isEnd, p->GetComponent<End>() != nullptr);
            const engine::SceneObject* design =
                slot.isEnd ? config.platformEnd.Get()
                           : config.platforms.at(static_cast<size_t>(slot.templateIndex)).Get();
            if (slot.isEnd) {
                EXPECT_EQ(slot.templateIndex, -1);
            }
            EXPECT_EQ(p->name, design->name);
            const glm::quat turn = p->GetTransform().LocalRotation() *
                                   glm::inverse(design->GetTransform().LocalRotation());
            const float degrees = AxisAngle(turn * glm::vec3(0.0f, 0.0f, 1.0f));
            EXPECT_NEAR(AngleBetween(degrees, slot.turnDegrees), 0.0f, 1e-3f);
            EXPECT_GE(slot.turnDegrees, 0.0f);
            EXPECT_LT(slot.turnDegrees, 360.0f);

            const Unit* standing = nullptr;
            if (const Platform* layout = p->GetComponent<Platform>()) {  // none on the end
                for (const auto& u : layout->units) {
                    if (u && !standing)
                        standing = u.Get();
                }
            }
            EXPECT_EQ(slot.unit.Get(), standing);
            if (standing) {
                EXPECT_EQ(&standing->GetTransform().Parent()->Owner(), p);
                ++units;
            }
        }
        if (c.level >= 20 && c.play == Play::AsBuilt) {
            EXPECT_GT(units, 5) << "a units level puts a unit on most platforms";
        }

        // Bonuses: the live ones are the tower's active Bonus children, in the same order,
        // each floating 0.8 above the slot it names, of the type its component says.
        std::vector<const engine::SceneObject*> scene;
        for (engine::Transform* child : level.GetTransform().Children()) {
            if (child->Owner().GetComponent<Bonus>() && child->Owner().ActiveSelf())
                scene.push_back(&child->Owner());
        }
        std::vector<const engine::SceneObject*> recorded;
        for (const GenerationRecord::PlacedBonus& b : record.bonuses) {
            const engine::SceneObject* o = b.object.Get();
            if (!o || !o->ActiveSelf())
                continue;
            recorded.push_back(o);
            EXPECT_NEAR(o->GetTransform().Position().y, level.GetPlatformPosition(b.slot).y + 0.8f,
                        1e-4f);
            EXPECT_EQ(b.bonusType, o->GetComponent<Bonus>()->bonusType);
            EXPECT_EQ(b.isCoinTemplate, o->name == config.bonusCoin->name);
        }
        EXPECT_EQ(recorded, scene);
        EXPECT_FALSE(scene.empty());
        if (c.play == Play::Smashed) {
            EXPECT_EQ(record.bonuses.size(), scene.size() + 1) << "one was collected";
        }

        // Walls: the root copies of the wall designs, in order, 9.6 apart from their design's
        // own height.
        std::vector<const engine::SceneObject*> walls;
        for (engine::SceneObject* root : h.Engine().RootObjects()) {
            for (const TemplateObject& design : config.walls) {
                if (design->name == root->name) {
                    walls.push_back(root);
                    break;
                }
            }
        }
        ASSERT_EQ(record.walls.size(), walls.size());
        for (size_t i = 0; i < walls.size(); ++i) {
            const GenerationRecord::Wall& wall = record.walls[i];
            EXPECT_EQ(wall.object.Get(), walls[i]);
            float designY = 0.0f;
            for (const TemplateObject& design : config.walls) {
                if (design->name == walls[i]->name)
                    designY = design->GetTransform().Position().y;
            }
            EXPECT_NEAR(walls[i]->GetTransform().Position().y,
                        designY - 9.6f * static_cast<float>(wall.index), 1e-3f);
        }

        // The cage: the caged character found under a platform, wearing the recorded skin.
        const CageUnit* caged = nullptr;
        for (const auto& p : level.platfroms) {
            for (engine::Transform* child : p->GetTransform().Children()) {
                if (const CageUnit* u = child->Owner().GetComponent<CageUnit>())
                    caged = u;
            }
        }
        const bool cageLevel = c.level < 0 || c.level == 9;
        EXPECT_EQ(caged != nullptr, cageLevel);
        ASSERT_EQ(record.cage.has_value(), cageLevel);
        if (!caged)
            continue;
        EXPECT_EQ(record.cage->character.Get(), caged);
        EXPECT_EQ(record.cage->platform.Get(), &caged->GetTransform().Parent()->Owner());
        const auto* renderer = caged->Owner().GetComponentInChildren<engine::MeshRenderer>(true);
        ASSERT_NE(renderer, nullptr);
        const size_t skin = static_cast<size_t>(record.cage->skin);
        ASSERT_LT(skin, config.skins.mesh.size());
        EXPECT_EQ(renderer->mesh, config.skins.mesh[skin]);
        EXPECT_EQ(renderer->sharedMaterial, config.skins.material[skin]);
    }
}
