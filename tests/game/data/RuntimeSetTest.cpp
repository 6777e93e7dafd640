// The runtime sets through the units a real level places: membership, order, and what a unit's
// deactivation does to the set and to its running tweens.

#include "engine/tween/Tween.h"
#include "game/data/Decal.h"
#include "game/data/Platform.h"
#include "game/data/Unit.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

using testing_support::GameHarness;

namespace {

std::vector<Unit*> Members(const UnitSet& set) {
    std::vector<Unit*> out;
    for (const auto& u : set.items)
        out.push_back(u.Get());
    return out;
}

// A level whose platforms all carry a walker.
Level& LoadLevelWithUnits(GameHarness& h) {
    h.StartAtLevel(35);
    h.Config().levels[35].unitChances = {1.0f, 0.0f};
    std::vector<float> chances(h.Config().platforms.size(), 0.0f);
    chances[1] = 1.0f;  // wide-gap, which has a location
    h.Config().levels[35].platformChances = chances;
    return h.LoadGame();
}

}  // namespace

TEST(RuntimeSetTest, AddingTwiceKeepsOneEntryAndRemovingAnAbsentMemberChangesNothing) {
    GameHarness h;
    Level& level = LoadLevelWithUnits(h);
    UnitSet& set = *level.units;
    ASSERT_EQ(set.items.size(), 31u);  // slots 1 to 31
    std::vector<Unit*> before = Members(set);

    set.Add(*before[3]);
    EXPECT_EQ(Members(set), before);

    Unit& stranger = engine::SceneObject::Create("stranger").AddComponent<Unit>();  // in no set
    set.Remove(stranger);
    EXPECT_EQ(Members(set), before);

    set.Remove(*before[0]);
    set.Remove(*before[0]);
    std::vector<Unit*> expected(before.begin() + 1, before.end());
    EXPECT_EQ(Members(set), expected);
}

TEST(RuntimeSetTest, DeactivatingAndReactivatingAUnitMovesItToTheEnd) {
    GameHarness h;
    Level& level = LoadLevelWithUnits(h);
    std::vector<Unit*> before = Members(*level.units);
    Unit* unit = before[4];

    unit->Owner().SetActive(false);
    std::vector<Unit*> without = before;
    without.erase(without.begin() + 4);
    EXPECT_EQ(Members(*level.units), without);

    unit->Owner().SetActive(true);
    without.push_back(unit);
    EXPECT_EQ(Members(*level.units), without);

    // Hiding a whole platform takes its unit out as well; the set never holds inactive units.
    Platform& platform = *level.platfroms[7]->GetComponent<Platform>();
    Unit* onSeven = platform.units.at(0).Get();
    level.platfroms[7]->SetActive(false);
    EXPECT_FALSE(level.units->Contains(*onSeven));
}

TEST(RuntimeSetTest, AUnitThatStopsBeingActiveStopsItsTurnAroundWithoutCompletingIt) {
    struct Case {
        const char* what;
        bool destroy;  // else its platform is deactivated and activated again
    };
    const Case cases[] = {{"its platform is destroyed", true},
                          {"its platform is hidden for a while", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        Level& level = LoadLevelWithUnits(h);
        Unit& unit = *level.units->items.at(2);  // the walker of slot 3
        engine::Ref<Unit> ref(&unit);
        // A turn-around: canMove comes back when the tween completes.
        unit.canMove = false;
        bool completed = false;
        engine::Tweens::RotateLocal(unit.GetTransform(), glm::quat(0, 0, 1, 0), 0.5)
            .OnComplete([&unit, &completed] {
                completed = true;
                unit.canMove = true;
            });
        h.RunFrames(2);
        if (c.destroy) {
            engine::Destroy(*level.platfroms[3]);
        } else {
            level.platfroms[3]->SetActive(false);
            h.RunFrames(1);
            level.platfroms[3]->SetActive(true);
        }
        h.RunFor(1.0);
        EXPECT_FALSE(completed);
        EXPECT_EQ(ref.Alive(), !c.destroy);
        if (ref) {
            EXPECT_FALSE(ref->canMove);
        }
    }
}

TEST(RuntimeSetTest, ASceneReloadLeavesOnlyTheNewLevelsMembers) {
    GameHarness h;
    Level& first = LoadLevelWithUnits(h);
    std::shared_ptr<UnitSet> set = first.units;
    std::vector<Unit*> old = Members(*set);
    Level& second = h.LoadGame();
    EXPECT_EQ(second.units, set);  // the same asset
    ASSERT_EQ(set->items.size(), 31u);
    for (const auto& u : set->items)
        EXPECT_TRUE(u.Alive());
}

TEST(RuntimeSetTest, DecalsJoinTheirSetWhileActive) {
    GameHarness h;
    Level& level = h.LoadGame();
    engine::SceneObject& splat =
        engine::SceneObject::Create("splat", &level.platfroms[2]->GetTransform());
    splat.SetActive(false);
    Decal& decal = splat.AddComponent<Decal>();
    decal.decals = level.decals;
    EXPECT_TRUE(level.decals->items.empty());
    splat.SetActive(true);
    EXPECT_TRUE(level.decals->Contains(decal));
    engine::Destroy(*level.platfroms[2]);
    h.RunFrames(1);
    EXPECT_TRUE(level.decals->items.empty());
}
