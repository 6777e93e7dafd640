// Destroying platforms through the real scene: the progress text and bar, the hero's chain and
// score, bonus-level streaming, pieces flying and shrinking away, the looks of fiery pieces,
// units stopped for good and splats left alone.

#include "PlayFixture.h"
#include "TowerTestSupport.h"

#include "engine/core/Core.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/data/Decal.h"
#include "game/data/Markers.h"
#include "game/data/Platform.h"

#include <gtest/gtest.h>

#include <string>

using namespace tower_test;
using testing_support::GameHarness;

namespace {

// Compares component by component with an absolute tolerance, so a failure names the axis that is
// off. The default of 1e-4 suits positions read straight back; values gathered over many physics
// steps need a wider eps.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The first slot from 1 on whose platform carries a unit.
int SlotWithUnit(Level& level) {
    // Returns -1 when no platform qualifies, so callers assert a slot above 0 before using it as
    // an index.
    for (size_t i = 1; i < level.platfroms.size(); ++i) {
        const Platform* p = level.platfroms[i]->GetComponent<Platform>();
        // The order of the checks matters: a slot may have no Platform component, front() must not
        // be called on an empty list, and the first entry itself may be null.
        if (p && !p->units.empty() && p->units.front())
            return static_cast<int>(i);
    }
    return -1;
}

// Passes platforms until `slot` is the target.
void DestroyUpTo(Level& level, int slot) {
    // Relies on KillPlatform moving targetPlatform on by one per call. On a normal level the
    // target stays at 32 once it gets there, so a larger slot would loop forever. A slot at or
    // below the current target destroys nothing.
    while (level.targetPlatform < slot)
        level.KillPlatform(false, false);
}

float BarWidth(Level& level) {
    return level.fill->Size().x;
}

}  // namespace

// Each case loads its own level, passes some platforms and then destroys one more, so text, bar
// and target are checked for a single known step. The expected targets hold only if nothing but
// the direct KillPlatform calls destroys platforms.
TEST(DestructionTest, ProgressTextAndBarAreRecomputedFromTheTargetSlot) {
    struct Case {
        const char* what;
        int passedBefore;   // platforms destroyed before the one under test
        bool restoreFirst;  // a revival rebuilds the platform destroyed last first
        const char* text;   // counts the platforms destroyed before this one, of 31
        float bar;          // counts them with this one, of 32, times 180
        int target;
    };
    // Worked for slot 15: the text is 15 * 100 / 31 = 48, the bar 16 * 180 / 32 = 90. Both drop
    // the fraction: the first destruction gives 180 / 32 = 5.625 and the bar reads 5. Whole
    // numbers also let the bar be compared exactly.
    const Case cases[] = {
        {"the first destruction", 0, false, "0% 完成率", 5.0f, 1},
        {"slot 15", 15, false, "48% 完成率", 90.0f, 16},
        {"slot 31, the last before the end", 31, false, "100% 完成率", 180.0f, 32},
        {"slot 15 again after a revival restore", 16, true, "48% 完成率", 90.0f, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        Level& level = LoadLevel(h, 2);
        HoldHero(kAwayFromTheTower);
        ASSERT_TRUE(level.fill && level.percentLabel);
        EXPECT_EQ(BarWidth(level), 0.0f);  // the set-up empties the bar
        DestroyUpTo(level, c.passedBefore);
        // The restore takes the target back from 16 to 15, so destroying again must give the same
        // numbers as the plain slot 15 case. Progress that was added up instead of recomputed
        // would count that platform twice.
        if (c.restoreFirst)
            level.RestorePrevPlatform();
        level.KillPlatform(true, false);
        EXPECT_EQ(level.percentLabel->text, c.text);
        EXPECT_EQ(BarWidth(level), c.bar);
        EXPECT_EQ(level.targetPlatform, c.target);
    }
}

// Slot 32 is the last of the 33 slots. The state is recorded once the end platform has become the
// target, then KillPlatform is called on it and everything but the label is compared with the
// record.
TEST(DestructionTest, AtTheEndPlatformOnlyTheTextChanges) {
    GameHarness h;
    Level& level = LoadLevel(h, 2);
    HoldHero(kAwayFromTheTower);
    DestroyUpTo(level, 32);
    Player& hero = Hero();
    const int score = hero.score;
    const int chain = hero.platformsInRow;
    const float bar = BarWidth(level);
    engine::SceneObject& end = *level.platfroms[32];
    const size_t pieces = VisibleRenderers(end).size();
    // Without visible pieces to begin with, the unchanged count checked after the call would prove
    // nothing.
    ASSERT_GT(pieces, 0u);

    // Both flags are set because a smash would otherwise raise the chain and give the pieces a new
    // look; the end platform has to ignore even that.
    level.KillPlatform(true, true);
    // 32 * 100 / 31 would read 103: the share of the tower passed stops at 100.
    EXPECT_EQ(level.percentLabel->text, "100% 完成率");
    EXPECT_EQ(level.targetPlatform, 32);
    EXPECT_EQ(hero.score, score);
    EXPECT_EQ(hero.platformsInRow, chain);
    EXPECT_EQ(BarWidth(level), bar);
    EXPECT_EQ(VisibleRenderers(end).size(), pieces);
    for (auto* collider : end.GetComponentsInChildren<engine::Collider>())
        EXPECT_TRUE(collider->Enabled());
}

// The gain is the chain length after the destruction times the level number the player sees: 1 *
// 5, 2 * 5 and 3 * 5 for level index 4.
TEST(DestructionTest, AChainScoresItsLengthTimesTheLevelAndShowsTheTailAtThree) {
    GameHarness h;
    h.StartAtLevel(4);
    // Set before LoadGame so that the level is loaded as a normal one. Left as a bonus level, its
    // platforms would score nothing and the gains below would not appear.
    h.Config().levels[4].isBonus = false;  // level 4 as a normal level: the player sees 5
    Level& level = h.LoadGame();
    HoldHero(kAwayFromTheTower);
    Player& hero = Hero();
    ASSERT_TRUE(hero.tail);
    const int gains[] = {5, 10, 15};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Checked before each destruction, so the third pass also proves that a chain of two does
        // not show the tail yet.
        EXPECT_FALSE(hero.tail->ActiveSelf());
        const int before = hero.score;
        level.KillPlatform(i > 0, false);  // passed or smashed: both raise the chain
        EXPECT_EQ(hero.platformsInRow, i + 1);
        EXPECT_EQ(hero.score - before, gains[i]);
    }
    EXPECT_TRUE(hero.tail->ActiveSelf());
    EXPECT_FALSE(hero.isTimerActive);
}

// The level starts with slots 0 to 32, and each destruction appends one slot at the bottom, so the
// tower does not run out while the countdown runs.
TEST(DestructionTest, ABonusLevelStartsTheCountdownAndGrowsAPlatformAndEveryThirdAWall) {
    struct Case {
        int destroyed;
        int newWall;  // -1: none
    };
    // A wall comes with each new slot divisible by three and has a third of its number as index:
    // slot 33 brings wall 11, slots 34 and 35 bring none, slot 36 brings wall 12.
    const Case cases[] = {{1, 11}, {2, -1}, {3, -1}, {4, 12}};
    // One level serves all the cases, so the rows build on each other and must stay in rising
    // order without gaps; walls carries the count from one row to the next.
    GameHarness h;
    h.StartAtLevel(4);
    Level& level = h.LoadGame();
    ASSERT_TRUE(Level::IsBonusLevel());
    HoldHero(kAwayFromTheTower);
    Player& hero = Hero();
    size_t walls = Dump(h)["walls"].size();
    ASSERT_EQ(walls, 11u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destroyed);
        level.KillPlatform(true, false);
        EXPECT_TRUE(hero.isTimerActive);
        EXPECT_EQ(hero.score, 0);  // platforms score nothing here
        const int slot = 32 + c.destroyed;
        EXPECT_EQ(level.current, slot);
        EXPECT_EQ(level.last, slot);
        ASSERT_EQ(level.platfroms.size(), static_cast<size_t>(slot + 1));
        ASSERT_TRUE(level.platfroms.back());
        ExpectNear(level.platfroms.back()->GetTransform().Position(),
                   level.GetPlatformPosition(slot));
        // A streamed platform must not carry the End marker, since the tower goes on below it.
        EXPECT_EQ(level.platfroms.back()->GetComponent<End>(), nullptr);
        Json dumped = Dump(h)["walls"];
        if (c.newWall < 0) {
            EXPECT_EQ(dumped.size(), walls);
        } else {
            ASSERT_EQ(dumped.size(), walls + 1);
            EXPECT_EQ(dumped.back()["index"], c.newWall);
        }
        walls = dumped.size();
    }
}

// Follows the pieces through three stages: right after the destruction they are detached with
// their world pose kept, after 1 s they are on a straight course and partly shrunk, and after just
// over 2 s they are gone.
TEST(DestructionTest, EveryVisiblePieceFliesOffSidewaysTumblingAndShrinksAwayIn2s) {
    GameHarness h;
    Level& level = LoadLevel(h, 12, 1.0f, 0.0f);
    HoldHero(kAwayFromTheTower);
    const int slot = SlotWithUnit(level);
    ASSERT_GT(slot, 0);
    DestroyUpTo(level, slot);
    engine::SceneObject& platform = *level.platfroms[static_cast<size_t>(slot)];
    engine::Ref<Unit> unit = platform.GetComponent<Platform>()->units.front();

    struct Before {
        // Held as a Ref because the piece is destroyed during the test; the Ref then tests false,
        // where a raw pointer would dangle.
        engine::Ref<engine::MeshRenderer> piece;
        glm::vec3 position, scale, right;
        glm::quat rotation;
    };
    std::vector<Before> before;
    for (engine::MeshRenderer* r : VisibleRenderers(platform)) {
        const engine::Transform& t = r->GetTransform();
        before.push_back({r, t.Position(), t.LossyScale(), t.Right(), t.Rotation()});
    }
    ASSERT_GT(before.size(), 10u);  // the platform's pieces and the unit's parts
    // Gathered before the destruction, so the check afterwards covers the colliders the platform
    // had then, even if their objects have left its hierarchy.
    const auto colliders = platform.GetComponentsInChildren<engine::Collider>();
    ASSERT_FALSE(colliders.empty());

    // The same draws, in the same order: the platform sound's variant, then per piece one
    // sideways spread and three tumbles.
    engine::RandomGenerator oracle = h.Engine().random;
    // The sound's variant takes the first draw, so the oracle is only in step when the sound
    // really plays.
    ASSERT_TRUE(SoundManager::instance && !SoundManager::instance->mute);
    level.KillPlatform(false, false);
    oracle.Range(0, 3);
    for (const auto* collider : colliders)
        EXPECT_FALSE(collider->Enabled());
    EXPECT_TRUE(platform.ActiveInHierarchy());  // the root stays, with its disabled colliders
    EXPECT_EQ(level.platfroms[static_cast<size_t>(slot)].Get(), &platform);

    const uint64_t stepsBefore = h.Engine().time.fixedStepCount;
    std::vector<glm::vec3> centres;
    for (const Before& b : before) {
        SCOPED_TRACE(b.piece->Owner().name);
        engine::Transform& t = b.piece->GetTransform();
        EXPECT_EQ(t.Parent(), nullptr);
        ExpectNear(t.Position(), b.position);
        ExpectNear(t.LossyScale(), b.scale);
        // A quaternion and its negative describe the same turn, hence the absolute value of the
        // dot product.
        EXPECT_GT(std::abs(glm::dot(t.Rotation(), b.rotation)), 0.9999f);
        auto* body = b.piece->Owner().GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->centerOfMass, glm::vec3(-1.5f, 0.0f, 0.0f));
        EXPECT_FALSE(body->useGravity);
        // Four separate statements keep the order of the draws fixed; as arguments of one call
        // they could be evaluated in any order. With u = 0.5 and right = (1, 0, 0) the velocity is
        // (-5.5, -1, 0).
        const float u = oracle.Range(-1.0f, 1.0f);
        const float x = oracle.Range(-3.0f, 3.0f);
        const float y = oracle.Range(-3.0f, 3.0f);
        const float z = oracle.Range(-3.0f, 3.0f);
        ExpectNear(body->velocity, -b.right * (5.0f + u) - glm::vec3(0.0f, 1.0f, 0.0f));
        EXPECT_EQ(body->angularVelocity, glm::vec3(x, y, z));
        centres.push_back(body->WorldCenterOfMass());
    }

    // One physics step per frame. The tweens shrink a piece after the step, so the body's
    // centre is where the transform's origin and the scale of the frame before put it.
    h.RunFrames(49, 0.02);
    std::vector<glm::vec3> scaleAtLastStep;
    for (const Before& b : before)
        scaleAtLastStep.push_back(b.piece->GetTransform().LocalScale());
    h.RunFrames(1, 0.02);
    // Flight time comes from the steps actually run: 50 steps of 0.02 s make 1 s. The assert below
    // catches a frame that ran no step or two, which would spoil the expected positions.
    const float flown = static_cast<float>(h.Engine().time.fixedStepCount - stepsBefore) * 0.02f;
    ASSERT_NEAR(flown, 1.0f, 1e-4f);
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(before[i].piece);
        const engine::Transform& t = before[i].piece->GetTransform();
        auto* body = before[i].piece->Owner().GetComponent<engine::Rigidbody>();
        // The centre of mass keeps its straight course while the piece turns and shrinks.
        const glm::vec3 centre =
            t.Position() + t.Rotation() * (scaleAtLastStep[i] * body->centerOfMass);
        ExpectNear(centre, centres[i] + body->velocity * flown, 1e-3f);
        const float s = t.LocalScale().x / before[i].scale.x;
        EXPECT_GT(s, 0.0f);
        // Out-quad at half time has covered 1 - 0.5 * 0.5 = 0.75 of the way, leaving about a
        // quarter of the scale, whereas a linear shrink would leave about half.
        EXPECT_LT(s, 0.5f);  // the default ease (out-quad) is three quarters done at half time
    }
    EXPECT_TRUE(unit);

    // Together with the 1 s already flown this makes 2.05 s, just past the 2 s the shrinking
    // takes.
    h.RunFor(1.05);
    for (const Before& b : before)
        EXPECT_FALSE(b.piece) << "destroyed once shrunk to nothing";
    EXPECT_FALSE(unit) << "the unit went with its renderer";
    EXPECT_TRUE(level.platfroms[static_cast<size_t>(slot)]);
}

// The row flag marks a smash and the speed flag picks which look it gets. Only pieces with a
// Fireable component take that look; the others keep the material they had.
TEST(DestructionTest, FieryPiecesOfASmashTakeTheSmashMaterialAndFlames) {
    struct Case {
        const char* what;
        bool row, speed;
        bool speedLook, rowLook;
    };
    const Case cases[] = {
        {"passed: no change of look", false, false, false, false},
        {"smashed within the contact time", true, true, true, false},
        {"smashed later", true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        Level& level = LoadLevel(h, 12, 1.0f, 0.0f);
        HoldHero(kAwayFromTheTower);
        const int slot = SlotWithUnit(level);
        ASSERT_GT(slot, 0);
        DestroyUpTo(level, slot);
        engine::SceneObject& platform = *level.platfroms[static_cast<size_t>(slot)];
        // Records each material before the destruction, as the comparison for pieces that must not
        // change. The renderers are raw pointers, so the frames run below must stay well short of
        // the 2 s a piece lives.
        std::vector<std::pair<engine::MeshRenderer*, std::shared_ptr<engine::Material>>> was;
        for (engine::MeshRenderer* r : VisibleRenderers(platform))
            was.emplace_back(r, r->sharedMaterial);

        level.KillPlatform(c.row, c.speed);
        h.RunFrames(3);  // the flames start emitting
        const engine::SceneObject* flames = c.speedLook ? level.speedParticles.Get()
                                            : c.rowLook ? level.rowParticles.Get()
                                                        : nullptr;
        const std::shared_ptr<engine::Material> look = c.speedLook ? level.speedMaterial
                                                       : c.rowLook ? level.rowMaterial
                                                                   : nullptr;
        int fiery = 0, plain = 0;
        for (const auto& [renderer, material] : was) {
            const engine::SceneObject& piece = renderer->Owner();
            SCOPED_TRACE(piece.name);
            const bool burns = look && piece.GetComponent<Fireable>();
            (burns ? fiery : plain) += 1;
            EXPECT_EQ(renderer->sharedMaterial, burns ? look : material);
            std::vector<engine::ParticleSystem*> systems;
            for (engine::Transform* child : piece.GetTransform().Children())
                child->Owner().GetComponentsInChildren<engine::ParticleSystem>(systems);
            if (!burns) {
                EXPECT_TRUE(systems.empty());
                continue;
            }
            ASSERT_FALSE(systems.empty());
            // The flames are recognised by name, because the piece carries its own copy and not
            // the level's template object.
            EXPECT_EQ(systems.front()->Owner().name, flames->name);
            for (engine::ParticleSystem* s : systems) {
                EXPECT_EQ(s->shape.type, engine::ParticleShape::MeshRenderer);
                // The copy must emit from the very piece it hangs on, so its shape has to point at
                // that piece's renderer.
                EXPECT_EQ(s->shape.meshRenderer.Get(), renderer);
                EXPECT_GT(s->ParticleCount(), 0u);
            }
        }
        EXPECT_GT(plain, 0);  // the unit's parts never burn
        // Guards against an empty success: without a burning piece, the checks on material and
        // flames would never have run.
        if (look) {
            EXPECT_GT(fiery, 0);
        }
    }
}

// The turn-around ends by itself after 0.3 s, and that end must not let a unit walk again whose
// platform has been destroyed meanwhile.
TEST(DestructionTest, AUnitTurningWhenItsPlatformGoesNeverWalksAgain) {
    GameHarness h;
    Level& level = LoadLevel(h, 12, 1.0f, 0.0f);
    HoldHero(kAwayFromTheTower);
    const int slot = SlotWithUnit(level);
    ASSERT_GT(slot, 0);
    engine::Ref<Unit> unit =
        level.platfroms[static_cast<size_t>(slot)]->GetComponent<Platform>()->units.front();
    ASSERT_FALSE(unit->isMage);
    unit->distance = 1.0f;
    // A single frame of 0.1 s starts the turn but cannot finish it, so the platform is destroyed
    // in the middle of it.
    h.RunFrames(1, 0.1);
    ASSERT_FALSE(unit->canMove) << "the turn-around runs";

    // The target must go one past the unit's slot, since DestroyUpTo stops before destroying the
    // slot it is given.
    DestroyUpTo(level, slot + 1);
    EXPECT_TRUE(unit->isDestroyd);
    h.RunFor(1.0);  // well past the 0.3 s of the turn
    ASSERT_TRUE(unit);
    EXPECT_FALSE(unit->canMove);
    EXPECT_TRUE(level.units->Contains(*unit));  // it walks no more but is still there
    // The first second leaves the unit alive for the checks above; 1.1 s more passes the 2 s of
    // shrinking, and the unit goes with its pieces.
    h.RunFor(1.1);
    EXPECT_FALSE(unit);
}

// A splat is a child of the piece it lies on. It must not be treated as a piece itself: no body of
// its own, no detaching, no smash material.
TEST(DestructionTest, SplatsStayWhereTheyLieAndKeepTheirLook) {
    GameHarness h;
    Level& level = LoadLevel(h, 2);
    HoldHero(kAwayFromTheTower);
    engine::SceneObject& platform = *level.platfroms[0];
    engine::Transform* plainPiece = nullptr;
    for (engine::Transform* child : platform.GetTransform().Children()) {
        // Layer 9 marks pieces that take a splat, and the renderer makes sure the chosen one is a
        // drawn piece that the destruction will act on.
        if (child->Owner().layer == 9 && child->Owner().GetComponent<engine::MeshRenderer>())
            plainPiece = child;
    }
    ASSERT_NE(plainPiece, nullptr);
    ASSERT_TRUE(Hero().decalTemplate);
    engine::SceneObject& splat = h.Engine().Instantiate(*Hero().decalTemplate, plainPiece);
    ASSERT_NE(splat.GetComponent<Decal>(), nullptr);
    auto material = splat.GetComponent<engine::MeshRenderer>()->sharedMaterial;

    // A smash with both flags is the case that changes materials and adds flames, so it is the one
    // that would show a splat being caught up in it.
    level.KillPlatform(true, true);
    EXPECT_EQ(splat.GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_EQ(splat.GetTransform().Parent(), plainPiece);
    EXPECT_EQ(splat.GetComponent<engine::MeshRenderer>()->sharedMaterial, material);
    EXPECT_EQ(splat.GetTransform().ChildCount(), 0u);  // no flames
}
