// The cage's cue: the beam on the cage and the HUD's hint show exactly while a cage level's
// tower is passed and the cage is still to be opened; they change nothing the rules decide.

#include "PlayFixture.h"

#include "engine/physics/Physics.h"
#include "engine/store/Prefs.h"
#include "game/data/Markers.h"
#include "game/tower/CageCue.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace tower_test;
using testing_support::GameHarness;

namespace {

// The cage's beam on the end platform; null when the level has no cage.
engine::SceneObject* Beacon(Level& level) {
    engine::SceneObject* end = level.platfroms.back().Get();
    const Cage* cage = end ? end->GetComponentInChildren<Cage>(true) : nullptr;
    engine::Transform* t = cage ? cage->GetTransform().Find("beacon") : nullptr;
    return t ? &t->Owner() : nullptr;
}

TEST(CageCueTest, TheBeamAndTheHintShowOnceOnlyTheCageIsLeft) {
    struct Case {
        const char* what;
        int level;
        int passed;  // platforms destroyed from the top
        std::function<void()> then;
        bool cue;
    };
    const Case cases[] = {
        {"cage level, tower passed", 9, 32, [] {}, true},
        {"cage level, one platform left", 9, 31, [] {}, false},
        {"cage level, tower passed, hero failed", 9, 32, [] { Hero().GameOver(); }, false},
        {"cage level, tower passed, cage opened", 9, 32, [] { Hero().Finish(); }, false},
        {"normal level, tower passed", 8, 32, [] {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        engine::Prefs::SetInt("freedom" + std::to_string(c.level), 1);  // no opening sequence
        Level& level = LoadLevel(h, c.level);
        HoldHero(kAwayFromTheTower);
        for (int k = 0; k < c.passed; ++k)
            level.KillPlatform(false, false);
        c.then();
        h.RunFrames(2, 0.02);
        EXPECT_EQ(CageCue::Due(), c.cue);
        EXPECT_EQ(h.Object("cageHint").ActiveSelf(), c.cue);
        if (engine::SceneObject* beacon = Beacon(level)) {
            EXPECT_EQ(beacon->ActiveSelf(), c.cue);
            EXPECT_TRUE(beacon->GetComponentsInChildren<engine::Collider>(true).empty())
                << "light only: nothing for the hero to touch";
        } else {
            EXPECT_FALSE(Level::IsCageLevel(c.level));
        }
    }
}

}  // namespace
