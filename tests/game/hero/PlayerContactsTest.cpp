// The contact rules, through the real physics: a fixture collider carrying the marker a rule
// looks for overlaps the hero's trigger, and the hero's handler decides.

#include "tests/support/HeroFixture.h"

#include "engine/physics/Physics.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Text.h"
#include "game/data/Bonus.h"
#include "game/data/Decal.h"
#include "game/data/Markers.h"
#include "game/data/StoreKeys.h"
#include "game/data/Trap.h"
#include "game/hero/HeroLook.h"
#include "game/tower/Level.h"
#include "game/tower/MainCilinder.h"

#include <cmath>
#include <optional>

namespace hero_test {
namespace {

class PlayerContactsTest : public HeroFixture {
protected:
    // The box reaches this far into the hero's sphere, so the first step's physics sees the
    // overlap whether the hero falls or rises a little in that step.
    static constexpr float kInto = -0.2f;
    // Acceleration the expected speeds are worked out with. Over a 0.02 s step it adds 0.196, so
    // it has to agree with the constant the hero itself falls by.
    static constexpr float kG = 9.8f;
};

// Trap and HighTrap add the same Trap component and differ just in its isHigh flag. None leaves
// the box a plain surface.
enum class Marker { None, Trap, HighTrap };

// One row of the rule table: the hero's state before a single step, then what must hold after it.
// Rows are filled by position, so moving a field means moving the value in every row.
struct RuleCase {
    const char* what;
    float speed;  // before the step: positive falls
    int platformsInRow;
    bool armored;
    // Seconds of protection left from an earlier hit. Above zero, a trap acts like a plain
    // platform.
    float hitTimeout;
    Marker marker;
    // Expected after the contact:
    bool alive;
    bool bounced;  // speed -5
    int platformsInRowAfter;
    int smashesAdded;
    bool armoredAfter;
    // Compared as a whole list, so an unexpected extra sound fails the row just as a missing one
    // does.
    std::vector<std::string> sounds;
};

TEST_F(PlayerContactsTest, EachContactRuleDecidesTheBounceTheChainTheShieldAndLife) {
    // The rows pin the order of the rules. A chain of 2 is merely cleared, while 3 or 7 asks for
    // one smash and wins over the trap. The shield is next to absorb a trap, and without shield or
    // protection the hero dies whether rising or falling. Death leaves the chain alone, which is
    // why the falling row keeps its 2.
    const RuleCase cases[] = {
        {"a plain contact while falling bounces and clears the chain",
         3.0f,
         2,
         false,
         0,
         Marker::None,
         true,
         true,
         0,
         0,
         false,
         {"jump.wav"}},
        {"a combo-charged hero smashes even a trap",
         3.0f,
         3,
         false,
         0,
         Marker::Trap,
         true,
         true,
         0,
         1,
         false,
         {"jump.wav"}},
        {"a long chain adds one smash, not one per platform",
         3.0f,
         7,
         false,
         0,
         Marker::None,
         true,
         true,
         0,
         1,
         false,
         {"jump.wav"}},
        {"an armoured hero on a trap loses the shield without the jump sound",
         3.0f,
         0,
         true,
         0,
         Marker::Trap,
         true,
         true,
         0,
         0,
         false,
         {"shieldLost.wav"}},
        {"an armoured hero on a high trap loses the shield the same way",
         3.0f,
         1,
         true,
         0,
         Marker::HighTrap,
         true,
         true,
         0,
         0,
         false,
         {"shieldLost.wav"}},
        {"a rising unarmoured hero dies on a trap",
         -3.0f,
         0,
         false,
         0,
         Marker::Trap,
         false,
         false,
         0,
         0,
         false,
         {"death.wav"}},
        {"a falling unarmoured hero dies on a trap",
         3.0f,
         2,
         false,
         0,
         Marker::Trap,
         false,
         false,
         2,
         0,
         false,
         {"death.wav"}},
        {"a protected hero only bounces on a trap",
         3.0f,
         1,
         false,
         0.3f,
         Marker::Trap,
         true,
         true,
         0,
         0,
         false,
         {"jump.wav"}},
        {"a rising hero on a plain platform changes only the chain",
         -3.0f,
         2,
         false,
         0,
         Marker::None,
         true,
         false,
         0,
         0,
         false,
         {}},
        {"an armoured hero lands with the shield sound",
         3.0f,
         0,
         true,
         0,
         Marker::None,
         true,
         true,
         0,
         0,
         true,
         {"shieldPlatform.wav"}},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The hero is fetched again for each row, so chain, shield and timers left by the previous
        // row do not decide this one.
        Player& p = Start();
        // The rule alone: the tower would carry out a requested smash in the same frame.
        h().Tower().SetEnabled(false);
        Place(kSkyY, c.speed);
        p.platformsInRow = c.platformsInRow;
        p.hitTimeout = c.hitTimeout;
        // Armour is put on through the method, not by setting the flag, because the row that keeps
        // its shield also expects the shield object to be active.
        if (c.armored)
            p.DoArmor();
        // The counter is read before the contact and compared as a difference. With the tower
        // disabled nothing uses up the request, so a chain of 7 must leave it exactly 1 higher.
        const int smashes = p.crushNextPlatform;
        engine::SceneObject& box = SurfaceBelow(kInto);
        // The marker has to be on the box before the step runs, because the handler looks for it
        // at the moment of overlap.
        if (c.marker != Marker::None)
            box.AddComponent<Trap>().isHigh = c.marker == Marker::HighTrap;
        // Cleared last, so that sounds made while setting the row up cannot enter the comparison.
        ClearSounds();

        Steps(1);

        EXPECT_EQ(p.Enabled(), c.alive);
        // Speed when no bounce happens: 3.0 becomes 3.196 and -3.0 becomes -2.804. The dying rows
        // expect this too, since gravity is applied in the step and a deadly contact does not
        // replace the speed.
        const float unbounced = c.speed + kG * static_cast<float>(kDt);
        EXPECT_NEAR(p.speed, c.bounced ? -5.0f : unbounced, 1e-5f);
        EXPECT_EQ(p.platformsInRow, c.platformsInRowAfter);
        EXPECT_EQ(p.crushNextPlatform - smashes, c.smashesAdded);
        EXPECT_EQ(p.armored, c.armoredAfter);
        EXPECT_EQ(p.shield->ActiveSelf(), c.armoredAfter);
        EXPECT_EQ(Sounds(), c.sounds);
        // The contact state and its 0.1 s timer belong to the bounce, so rows without one are not
        // checked for them.
        if (c.bounced) {
            EXPECT_TRUE(p.animator->GetBool("contact"));
            EXPECT_FLOAT_EQ(p.contactTimeout, 0.1f);
        }
        // The row that enters with 0.3 s left is excluded, because a trap met under protection
        // does not renew it. The deadly rows are included: the timer is set even when the hit
        // kills.
        if (c.smashesAdded > 0 || (c.marker != Marker::None && c.hitTimeout <= 0.0f)) {
            EXPECT_FLOAT_EQ(p.hitTimeout, 0.5f) << "a smash and a trap hit protect for 0.5 s";
        }
    }
}

// Unlike the rule table, this leaves the tower running, so the request made in the contact is also
// used up within the single step.
TEST_F(PlayerContactsTest, ACombosSmashIsCarriedOutByTheTowerInTheSameFrameWithTheSpeedLook) {
    Player& p = Start();
    Level& tower = h().Tower();
    Place(kSkyY, 3.0f);
    p.platformsInRow = 4;
    SurfaceBelow(kInto).AddComponent<Trap>();
    ClearSounds();
    Steps(1);
    EXPECT_TRUE(p.Enabled());
    EXPECT_EQ(tower.targetPlatform, 1) << "the platform under the hero is smashed";
    EXPECT_EQ(p.crushNextPlatform, 0);
    // The contact first clears the chain of 4 to 0, then the platform broken by the tower counts
    // as 1. Running the two in the other order would leave 0.
    EXPECT_EQ(p.platformsInRow, 1) << "the smash starts the next chain";
    EXPECT_TRUE(Played("jump.wav"));
}

// Follows one protection period through three traps: the first takes the shield, the second meets
// the protection, and the third comes after it has ended.
TEST_F(PlayerContactsTest, AnArmouredHeroIgnoresASecondTrapWithinHalfASecondButNotAfter) {
    Player& p = Start();
    Place(kSkyY, 3.0f);
    p.DoArmor();
    engine::SceneObject& first = SurfaceBelow(kInto);
    first.AddComponent<Trap>();
    Steps(1);
    ASSERT_FALSE(p.armored);
    // The trap is removed so that the next contact can come from the second one alone.
    engine::Destroy(first);

    // 0.2 s later, falling onto a second trap: protected, so only a bounce.
    Steps(9);
    // The hero is rising after its bounce, so it is put back into a fall at its present height
    // before the next surface is placed under it.
    Place(p.GetTransform().Position().y, 3.0f);
    p.hitTimeout = 0.3f;  // what is left of the 0.5 s after 0.2 s
    engine::SceneObject& second = SurfaceBelow(kInto);
    second.AddComponent<Trap>();
    ClearSounds();
    Steps(1);
    EXPECT_TRUE(p.Enabled());
    // A full bounce with the jump sound shows that the protected trap is treated as a plain
    // platform, with neither a shield sound nor a death.
    EXPECT_FLOAT_EQ(p.speed, -5.0f);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"jump.wav"});
    engine::Destroy(second);
    Steps(1);

    // Once the protection has run out, the next trap is deadly.
    Steps(15);
    // Seventeen steps since the timer stood at 0.3 take off 0.34 s. Had the protected bounce
    // renewed it to 0.5, about 0.18 would remain and this check would stop the test.
    ASSERT_LE(p.hitTimeout, 0.0f);
    Place(p.GetTransform().Position().y, 3.0f);
    p.hitTimeout = -0.01f;
    SurfaceBelow(kInto).AddComponent<Trap>();
    Steps(1);
    EXPECT_FALSE(p.Enabled());
}

// Lets the timer run down by itself, where the test above sets it by hand.
TEST_F(PlayerContactsTest, TheProtectionItselfRunsOutAfterHalfASecondOfSteps) {
    Player& p = Start();
    Place(kSkyY, 3.0f);
    // Three is the shortest chain that smashes, and the smash is what grants the protection here.
    // The hero leaves at speed -5 and is still about 1.28 higher after 0.5 s, so the box left
    // behind does not touch it again and renew the timer.
    p.platformsInRow = 3;
    SurfaceBelow(kInto).AddComponent<Trap>();
    Steps(1);
    ASSERT_FLOAT_EQ(p.hitTimeout, 0.5f);
    // The timer is set after that step's countdown, so 24 steps of 0.02 s leave 0.02 s and the
    // 25th ends it. The small tolerance below allows for rounding in the repeated subtraction.
    Steps(24);
    EXPECT_GT(p.hitTimeout, 0.0f);
    Steps(1);
    EXPECT_LE(p.hitTimeout, 1e-6f);
}

// A bonus kind with the sound expected on pickup. The effects differ too much for columns and are
// checked in the switch below.
struct BonusCase {
    const char* what;
    BonusType type;
    const char* sound;  // nullptr: none
};

TEST_F(PlayerContactsTest, ABonusNeitherStopsTheFallNorResetsTheChainAndIsCollectedOnce) {
    const BonusCase cases[] = {
        {"a coin", BonusType::Coin, "bonusCoin.wav"},
        {"the shield", BonusType::Armor, "bonusShield.wav"},
        {"the speed run", BonusType::Speed, "bonusSpeed.wav"},
        {"five more seconds", BonusType::Time, nullptr},
    };
    for (const BonusCase& c : cases) {
        SCOPED_TRACE(c.what);
        Player& p = Start();
        Place(kSkyY, 3.0f);
        // A chain of 2 shows up a wrong reset, as a plain surface would take it to 0.
        p.platformsInRow = 2;
        // Taken before the pickup, so the coin row checks a gain of one whatever balance the hero
        // started with.
        const int coins = p.coins;
        // Held through a Ref because the object is destroyed during the step. The Ref then tests
        // false, where a plain reference would dangle.
        engine::Ref<engine::SceneObject> bonus = &SurfaceBelow(kInto);
        bonus->AddComponent<Bonus>().bonusType = c.type;
        ClearSounds();

        Steps(1);

        // Gravity alone has acted: 3.0 becomes 3.196, not the -5 of a bounce.
        EXPECT_NEAR(p.speed, 3.0f + kG * static_cast<float>(kDt), 1e-5f);
        EXPECT_EQ(p.platformsInRow, 2);
        EXPECT_FALSE(p.animator->GetBool("contact"));
        EXPECT_FALSE(bonus) << "the bonus is destroyed at the end of the frame";
        if (c.sound) {
            EXPECT_EQ(Sounds(), std::vector<std::string>{c.sound});
        } else {
            EXPECT_TRUE(Sounds().empty());
        }
        switch (c.type) {
            case BonusType::Coin:
                EXPECT_EQ(p.coins, coins + 1);
                // The coin reaches the store at pickup and does not wait for the level to be
                // completed.
                EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::coins), coins + 1);
                EXPECT_EQ(p.coinsLabel->text, std::to_string(coins + 1));
                break;
            case BonusType::Armor:
                EXPECT_TRUE(p.armored);
                EXPECT_TRUE(p.shield->ActiveSelf());
                // The shield takes the mesh of the hero's current body, so its outline fits
                // whichever skin is worn.
                EXPECT_EQ(p.shield->GetComponent<engine::MeshRenderer>()->mesh,
                          HeroLook::Body(p)->mesh);
                break;
            case BonusType::Speed:
                EXPECT_TRUE(p.tail->ActiveSelf());
                break;
            case BonusType::Time:
                // The timer goes from 0 to exactly 5, as the countdown is not running on this
                // level and takes nothing off.
                EXPECT_FLOAT_EQ(p.timer, 5.0f);
                EXPECT_EQ(p.timerText->text, "00:05");
                break;
        }
    }
}

// Collects the speed bonus, then watches the tower's target index frame by frame to learn when
// each smash was carried out.
TEST_F(PlayerContactsTest, TheSpeedRunSmashesTheNextFivePlatformsInQuickSuccession) {
    Player& p = Start();
    Level& tower = h().Tower();
    Place(kSkyY, 3.0f);
    SurfaceBelow(kInto).AddComponent<Bonus>().bonusType = BonusType::Speed;
    Steps(1);
    // Smashes are asked for at 0, 0.08, 0.16, 0.24 and 0.32 s; the tower carries out one per
    // frame as they come.
    const double start = h().Engine().time.time;
    // Starts at 0 and not at the tower's current target, so a smash already made in the pickup
    // step is recorded on the first pass.
    int broken = 0;
    std::vector<double> at;
    // Thirty frames cover 0.6 s, well past the last request at 0.32 s, so a sixth smash would be
    // noticed.
    for (int frame = 0; frame < 30; ++frame) {
        Steps(1);
        // Two platforms broken in one frame would add a single entry, so the later count of five
        // times also proves that they fell in separate frames.
        if (tower.targetPlatform > broken) {
            broken = tower.targetPlatform;
            at.push_back(h().Engine().time.time - start);
        }
    }
    EXPECT_EQ(tower.targetPlatform, 5);
    EXPECT_EQ(p.crushNextPlatform, 0);
    ASSERT_EQ(at.size(), 5u);
    // A smash shows up on a whole frame, so a gap of 0.08 s may come out one 0.02 s frame shorter
    // or longer, from 0.06 to 0.10.
    for (size_t i = 1; i < at.size(); ++i)
        EXPECT_NEAR(at[i] - at[i - 1], 0.08, 0.021);
}

TEST_F(PlayerContactsTest, TheEndPlatformFinishesANormalLevelAndStillBounces) {
    Player& p = Start(3);
    Place(kSkyY, 3.0f);
    SurfaceBelow(kInto).AddComponent<End>();
    p.platformsInRow = 2;
    Steps(1);
    EXPECT_TRUE(p.finish);
    // Finishing level 3 stores the next one, 3 + 1 = 4.
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::level), 4);
    EXPECT_FLOAT_EQ(p.speed, -5.0f);
    EXPECT_EQ(p.platformsInRow, 2) << "the end platform does not clear the chain";
}

// Two contacts in a row: an End box alone must only bounce the hero, then a box with both End and
// Cage must finish the level.
TEST_F(PlayerContactsTest, OnACageLevelOnlyTheCageEndsTheLevelLiftsAndTurnsTheTowerAway) {
    // Level 9 is a cage level; its first visit plays the camera sequence, so visit it again.
    engine::Prefs::SetInt(StoreKeys::Freedom(9), 1);
    Player& p = Start(9);
    // Keep the level-complete screen from reloading the scene while the cage rises.
    p.finishMenu = nullptr;
    Place(kSkyY, 3.0f);
    engine::SceneObject& endOnly = SurfaceBelow(kInto);
    endOnly.AddComponent<End>();
    Steps(1);
    EXPECT_FALSE(p.finish) << "the end platform alone never ends a cage level";
    EXPECT_FLOAT_EQ(p.speed, -5.0f);
    engine::Destroy(endOnly);
    // A step without any box lets the old overlap end before the cage is placed.
    Steps(1);

    Place(p.GetTransform().Position().y, 3.0f);
    // The cage lies a little to the right of the hero: the tower turns by -35 degrees.
    engine::SceneObject& cage = SurfaceBelow(kInto);
    cage.GetTransform().SetPosition(cage.GetTransform().Position() + glm::vec3(0.7f, 0, 0));
    cage.AddComponent<End>();
    cage.AddComponent<Cage>();
    // The start position and the tower's rotation are taken before the contact, because the lift
    // and the turn are checked relative to them.
    const glm::vec3 cageStart = cage.GetTransform().Position();
    const glm::quat towerStart = MainCilinder::instance->GetTransform().Rotation();
    ClearSounds();
    Steps(1);
    EXPECT_TRUE(p.finish);
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::newSkin), 1);
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::level), 10);
    // With its collider off, the rising cage cannot touch the hero a second time.
    EXPECT_FALSE(cage.GetComponent<engine::BoxCollider>()->Enabled());
    EXPECT_TRUE(Played("cageOpen.wav"));
    EXPECT_TRUE(Played("jump.wav"));

    // Runs until both the lift and the turn have come to rest, as the checks below expect their
    // final values.
    h().RunFor(2.1, kDt);
    EXPECT_NEAR(cage.GetTransform().Position().y, cageStart.y + 10.0f, 1e-3f);
    // Multiplying by the inverse of the start rotation leaves just the turn made since, so the
    // tower's initial angle does not matter.
    const glm::quat turn =
        MainCilinder::instance->GetTransform().Rotation() * glm::inverse(towerStart);
    const glm::quat want = engine::rotation::AngleAxis(-35.0f, {0, 1, 0});
    // A quaternion and its negative describe the same rotation, so the sign of the dot product is
    // dropped and 1 means equal.
    EXPECT_NEAR(std::abs(glm::dot(turn, want)), 1.0f, 1e-5f);
}

// Here the finish menu is kept, because the scene reload it triggers is what turns the pending
// skin into the worn one.
TEST_F(PlayerContactsTest, TheFreedCharacterIsTheSkinOfTheNextLevelAfterTheReload) {
    Player& p = Start(9);
    Place(kSkyY, 3.0f);
    p.isMovie = false;  // let the hero move without waiting for the camera sequence
    engine::SceneObject& cage = SurfaceBelow(kInto);
    cage.AddComponent<End>();
    cage.AddComponent<Cage>();
    Steps(1);
    ASSERT_TRUE(p.finish);
    h().RunFor(1.5);  // the level-complete screen reloads after 1.3 s
    // The reload replaces the hero, so it must be looked up again; p may not be used after this
    // point.
    Player& next = Hero();
    EXPECT_EQ(next.level, 10);
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::skin), 12);
    // The pending flag is cleared once used, so a later reload does not grant another skin.
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::newSkin), 0);
    EXPECT_EQ(HeroLook::Body(next)->mesh, h().Config().skins.mesh[12]);
}

// A later bounce must restart the contact timer, not let the first one's remainder end the state
// early.
TEST_F(PlayerContactsTest, TwoBouncesWithinATenthKeepTheContactStateUntilATenthAfterTheSecond) {
    Player& p = Start();
    Place(kSkyY, 3.0f);
    engine::Ref<engine::SceneObject> first = &SurfaceBelow(kInto);
    Steps(1);
    ASSERT_TRUE(p.animator->GetBool("contact"));
    engine::Destroy(*first);
    Steps(3);  // 0.06 s later, falling onto another surface
    Place(p.GetTransform().Position().y, 3.0f);
    p.contactTimeout = 0.04f;  // what is left of the first bounce's 0.1 s
    SurfaceBelow(kInto);
    // The step takes the remaining 0.04 to 0.02, then the new contact sets 0.1 again. Without that
    // restart the state would end one step later.
    Steps(1);
    EXPECT_FLOAT_EQ(p.contactTimeout, 0.1f);
    // Four steps bring 0.1 down to 0.02, so the state still holds; the fifth reaches zero and
    // clears it.
    Steps(4);
    EXPECT_TRUE(p.animator->GetBool("contact")) << "0.08 s after the second bounce";
    Steps(1);
    EXPECT_FALSE(p.animator->GetBool("contact"));
}

TEST_F(PlayerContactsTest, AHighTrapTurnsTheTowerAwayFromItWhenItCostsTheShield) {
    // The trap's nearest point lies left of the hero (smaller x): +35 degrees.
    Player& p = Start();
    Place(kSkyY, 3.0f);
    // The shield is needed for the hero to live through the trap, since losing it is the case in
    // which the tower turns.
    p.DoArmor();
    engine::SceneObject& trap = SurfaceBelow(kInto);
    // The shift of 0.7 puts the trap to one side yet still under the hero's sphere. The cage test
    // shifts to the other side and expects the opposite sign.
    trap.GetTransform().SetPosition(trap.GetTransform().Position() - glm::vec3(0.7f, 0, 0));
    trap.AddComponent<Trap>().isHigh = true;
    const glm::quat towerStart = MainCilinder::instance->GetTransform().Rotation();
    Steps(1);
    h().RunFor(0.6, kDt);
    const glm::quat turn =
        MainCilinder::instance->GetTransform().Rotation() * glm::inverse(towerStart);
    const glm::quat want = engine::rotation::AngleAxis(35.0f, {0, 1, 0});
    EXPECT_NEAR(std::abs(glm::dot(turn, want)), 1.0f, 1e-5f);
}

// The bounce may lift the hero to a slot but does not lower it to one.
TEST_F(PlayerContactsTest, TheBounceLandsOnTheNearestSlotFromBelowOnly) {
    struct Case {
        const char* what;
        float feet;      // the hero's feet when the contact comes
        float expected;  // after the bounce
    };
    // Landing heights continue the slots upwards: 0.1 + 2.4 * 8 = 19.3 is the nearest here.
    const Case cases[] = {
        {"sunk 0.3 into a platform: put back on top", 19.0f, 19.3f},
        {"0.3 above it: left where it is", 19.6f, 19.6f},
        {"exactly on it", 19.3f, 19.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player& p = Start();
        // One step of 0.02 s at 2 units per second falls 0.04196 before the contact.
        Place(c.feet + 0.04196f, 2.0f);
        SurfaceBelow(kInto);
        Steps(1);
        EXPECT_NEAR(p.GetTransform().Position().y, c.expected, 1e-4f);
        EXPECT_FLOAT_EQ(p.speed, -5.0f);
    }
}

// The same landing is made twice, on layer 0 and on the decal layer, so the layer is what decides.
TEST_F(PlayerContactsTest, ALandingOnASplatSurfaceLeavesADecalThere) {
    Player& p = Start();
    Place(kSkyY, 3.0f);
    engine::SceneObject& plain = SurfaceBelow(kInto, 0);
    Steps(1);
    EXPECT_EQ(plain.GetTransform().ChildCount(), 0u) << "only layer 9 takes splats";
    engine::Destroy(plain);
    Steps(1);

    Place(kSkyY, 3.0f);
    engine::SceneObject& surface = SurfaceBelow(kInto, Player::kDecalLayer);
    Steps(1);
    // Stops the test if no decal was made, as the next line takes the first child.
    ASSERT_EQ(surface.GetTransform().ChildCount(), 1u);
    engine::Transform& decal = surface.GetTransform().GetChild(0);
    EXPECT_TRUE(decal.Owner().GetComponent<Decal>());
    EXPECT_TRUE(decal.Owner().ActiveInHierarchy());
    const glm::vec3 feet = p.GetTransform().Position();
    // The hero's transform position is the point of its feet, and the decal has to lie there in
    // world space although it is a child of the surface.
    EXPECT_NEAR(glm::length(decal.Position() - feet), 0.0f, 1e-4f);
    // Its world orientation is a turn about the vertical alone.
    const glm::vec3 up = decal.Rotation() * glm::vec3(0, 1, 0);
    // Any tilt would bring the y part of the turned up vector below 1.
    EXPECT_NEAR(up.y, 1.0f, 1e-5f);
}

}  // namespace
}  // namespace hero_test
