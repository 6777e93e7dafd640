// Units on the platforms, moved by the tower's frame update: walkers go 40 degrees a second
// about the tower and turn back in 0.3 s at the end of their range; mages throw at a hero within
// 5 units once their 3 s reload is over; a fireball flies its arc and leaves its flame to the
// tower for 2 s.

#include "PlayFixture.h"

#include "engine/core/Core.h"
#include "engine/physics/Physics.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "game/debug/PlayDump.h"
#include "game/tower/MainCilinder.h"
#include "tests/support/Touches.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tower_test;
using testing_support::GameHarness;
using testing_support::Touches;

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

float Radius(const glm::vec3& p) {
    return std::hypot(p.x, p.z);
}

// A walker free to walk at least `room` degrees more, on a platform below the first.
Unit& SomeWalker(Level& level, float room = 20.0f) {
    for (Unit* u : Walkers(level)) {
        if (u->canMove && u->distance > room)
            return *u;
    }
    throw std::runtime_error("no walker with room to walk");
}

// Forward points straight away from the tower axis (+1) or towards it (-1).
void ExpectFacing(const Unit& unit, float sense) {
    const glm::vec3 p = unit.GetTransform().Position();
    const glm::vec3 out = glm::normalize(glm::vec3(p.x, 0.0f, p.z));
    const glm::vec3 forward = unit.GetTransform().Forward();
    EXPECT_NEAR(glm::dot(forward, out), sense, 1e-4f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-4f);
}

// A level whose units are all mages; every mage but the first stands idle (as if its platform
// were gone), so only one throws.
Unit& OneMage(GameHarness& h) {
    Level& level = LoadLevel(h, 25, 0.0f, 1.0f);
    std::vector<Unit*> mages = Mages(level);
    if (mages.empty())
        throw std::runtime_error("no mage on the level");
    for (size_t i = 1; i < mages.size(); ++i)
        mages[i]->isDestroyd = true;
    return *mages.front();
}

// Holds the hero `distance` from the mage along world x, as near to it as floats allow (the
// same straight-line distance the tower measures); returns the distance reached.
float HoldHeroFrom(const Unit& mage, float distance) {
    const glm::vec3 m = mage.GetTransform().Position();
    glm::vec3 at = m + glm::vec3(distance, 0.0f, 0.0f);
    for (int i = 0; i < 8 && glm::distance(m, at) != distance; ++i) {
        at.x = std::nextafter(at.x, glm::distance(m, at) < distance ? 1e9f : -1e9f);
    }
    HoldHero(at);
    return glm::distance(m, at);
}

}  // namespace

TEST(UnitsTest, AWalkerGoesFortyDegreesASecondAboutTheTowerFacingOutwardsOrInwards) {
    struct Case {
        const char* what;
        int direction;
        double dt;
        float degrees;  // about the axis, positive from +z towards +x
    };
    const Case cases[] = {
        {"a 0.1 s frame", 1, 0.1, 4.0f},
        {"the other way", -1, 0.1, -4.0f},
        {"a 0.05 s frame", 1, 0.05, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        Level& level = LoadLevel(h, 12, 1.0f, 0.0f);
        HoldHero(kAwayFromTheTower);
        Unit& walker = SomeWalker(level);
        walker.direction = c.direction;
        const glm::vec3 from = walker.GetTransform().Position();
        const float distance = walker.distance;
        h.RunFrames(1, c.dt);
        const glm::vec3 to = walker.GetTransform().Position();
        EXPECT_NEAR(AngleBetween(AxisAngle(from), AxisAngle(to)), c.degrees, 1e-3f);
        EXPECT_NEAR(to.y, from.y, 1e-5f);
        EXPECT_NEAR(Radius(to), Radius(from), 1e-5f);
        EXPECT_NEAR(walker.distance, distance - std::abs(c.degrees), 1e-4f);
        ExpectFacing(walker, static_cast<float>(c.direction));
    }
}

TEST(UnitsTest, AtTheEndOfItsRangeAWalkerTurnsInPlaceIn03SecondsAndWalksBack) {
    GameHarness h;
    Level& level = LoadLevel(h, 12, 1.0f, 0.0f);
    HoldHero(kAwayFromTheTower);
    Unit& walker = SomeWalker(level);
    ASSERT_TRUE(walker.location);
    const glm::vec3 from = walker.GetTransform().Position();
    walker.distance = 2.0f;  // less than a 0.1 s frame's 4 degrees

    h.RunFrames(1, 0.1);
    const glm::vec3 at = walker.GetTransform().Position();
    EXPECT_NEAR(AngleBetween(AxisAngle(from), AxisAngle(at)), 2.0f, 1e-3f);
    EXPECT_EQ(walker.direction, -1);
    EXPECT_EQ(walker.distance, walker.location->distance);
    EXPECT_FALSE(walker.canMove);
    const glm::quat turnedFrom = walker.GetTransform().Rotation();

    const double turnStart = h.Engine().time.time;
    while (!walker.canMove && h.Engine().time.time < turnStart + 1.0) {
        EXPECT_EQ(walker.GetTransform().Position(), at) << "it turns where it stands";
        h.RunFrames(1, 0.01);
    }
    ASSERT_TRUE(walker.canMove);
    EXPECT_NEAR(h.Engine().time.time - turnStart, 0.3, 0.011);
    const glm::quat half = engine::rotation::AngleAxis(180.0f, kUp) * turnedFrom;
    EXPECT_GT(std::abs(glm::dot(walker.GetTransform().Rotation(), half)), 0.9999f);

    const glm::vec3 turned = walker.GetTransform().Position();
    h.RunFrames(1, 0.1);
    EXPECT_NEAR(AngleBetween(AxisAngle(turned), AxisAngle(walker.GetTransform().Position())), -4.0f,
                1e-3f);
    ExpectFacing(walker, -1.0f);
}

TEST(UnitsTest, ARangeOf360IsOneLapInNineSeconds) {
    GameHarness h;
    Level& level = LoadLevel(h, 12, 1.0f, 0.0f);
    HoldHero(kAwayFromTheTower);
    Unit& walker = SomeWalker(level);
    walker.location->distance = 360.0f;
    walker.distance = 360.0f;
    const glm::vec3 from = walker.GetTransform().Position();
    h.RunFrames(89, 0.1);
    EXPECT_TRUE(walker.canMove);
    EXPECT_EQ(walker.distance, 4.0f);
    h.RunFrames(1, 0.1);
    EXPECT_FALSE(walker.canMove);
    EXPECT_EQ(walker.distance, 360.0f);
    EXPECT_NEAR(glm::distance(walker.GetTransform().Position(), from), 0.0f, 2e-3f);
}

TEST(UnitsTest, AMageThrowsOnlyAtAHeroCloserThanFiveOnceItsReloadIsOver) {
    struct Case {
        const char* what;
        float distance;
        bool throws;
    };
    const Case cases[] = {
        {"exactly 5 away", 5.0f, false},
        {"4.9 away", 4.9f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        Unit& mage = OneMage(h);
        Level& level = *Level::instance;
        const float reached = HoldHeroFrom(mage, c.distance);
        ASSERT_NEAR(reached, c.distance, 1e-6f);
        if (!c.throws) {
            ASSERT_EQ(reached, c.distance);
        }
        const glm::vec3 stands = mage.GetTransform().Position();
        int thrownAt = -1;
        for (int frame = 1; frame <= 40 && thrownAt < 0; ++frame) {
            const float timer = mage.mageTimer;
            h.RunFrames(1, 0.1);
            if (!Fireballs(level).empty()) {
                thrownAt = frame;
                EXPECT_GT(timer + 0.1f, 3.0f) << "not before the reload is over";
                EXPECT_LE(timer, 3.0f) << "at the first frame it is over";
            }
        }
        EXPECT_EQ(mage.GetTransform().Position(), stands) << "mages never walk";
        if (!c.throws) {
            EXPECT_EQ(thrownAt, -1);
            EXPECT_GT(mage.mageTimer, 4.0f) << "the timer keeps growing";
            continue;
        }
        ASSERT_GT(thrownAt, 0);
        EXPECT_EQ(mage.mageTimer, 0.0f);
        EXPECT_TRUE(mage.isFire);
        auto* animator = mage.Owner().GetComponentInChildren<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        EXPECT_TRUE(animator->GetBool("fire"));
        Unit& fireball = *Fireballs(level).front();
        EXPECT_EQ(fireball.location, mage.location);
        EXPECT_EQ(fireball.distance, mage.location->distance);
        EXPECT_EQ(fireball.GetTransform().Parent(), mage.GetTransform().Parent());
        EXPECT_NEAR(glm::distance(fireball.GetTransform().Position(), stands), 0.0f, 1e-4f);

        // The fireball flies the mage's arc like a walker; the mage waits 3 s before the next.
        h.RunFrames(1, 0.1);
        EXPECT_NEAR(AngleBetween(AxisAngle(stands), AxisAngle(fireball.GetTransform().Position())),
                    4.0f * static_cast<float>(fireball.direction), 1e-3f);
        h.RunFrames(28, 0.1);
        EXPECT_NEAR(mage.mageTimer, 2.9f, 1e-4f) << "no second throw within 3 s";
        h.RunFrames(2, 0.1);
        EXPECT_LT(mage.mageTimer, 0.15f) << "the second throw, once 3 s are over";
    }
}

TEST(UnitsTest, AFireballEndsAtItsArcsEndAndItsFlameTurnsWithTheTowerFor2Seconds) {
    GameHarness h;
    Unit& mage = OneMage(h);
    Level& level = *Level::instance;
    ASSERT_NEAR(HoldHeroFrom(mage, 4.0f), 4.0f, 1e-6f);
    h.RunFor(3.2, 0.1);
    ASSERT_EQ(Fireballs(level).size(), 1u);
    engine::Ref<Unit> fireball = Fireballs(level).front();
    auto* flame = fireball->Owner().GetComponentInChildren<engine::ParticleSystem>();
    ASSERT_NE(flame, nullptr);
    engine::Ref<engine::ParticleSystem> flameRef = flame;
    fireball->distance = 2.0f;  // the end of its arc comes in this frame

    h.RunFrames(1, 0.1);
    EXPECT_FALSE(fireball) << "destroyed at the end of the frame it ended in";
    ASSERT_TRUE(flameRef);
    EXPECT_EQ(flameRef->GetTransform().Parent(), &MainCilinder::instance->GetTransform());
    EXPECT_FALSE(flameRef->IsEmitting());
    ASSERT_GT(flameRef->ParticleCount(), 0u);

    // What was emitted turns with the tower.
    const engine::Particle& p = flameRef->Particles().front();
    const glm::vec3 before = flameRef->WorldPosition(p);
    engine::Transform& tower = MainCilinder::instance->GetTransform();
    tower.SetRotation(engine::rotation::AngleAxis(90.0f, kUp) * tower.Rotation());
    const glm::vec3 turned = engine::rotation::AngleAxis(90.0f, kUp) * before;
    const glm::vec3 after = flameRef->WorldPosition(p);
    EXPECT_NEAR(after.x, turned.x, 1e-4f);
    EXPECT_NEAR(after.z, turned.z, 1e-4f);

    h.RunFor(1.85);
    EXPECT_TRUE(flameRef);
    h.RunFor(0.2);
    EXPECT_FALSE(flameRef);
}

// Units sit on a layer of their own that skips plain pieces, bonuses and other units; the hero
// still meets them.
TEST(UnitsTest, AWalkerOnItsOwnLayerStillMeetsTheHero) {
    GameHarness h;
    Level& level = LoadLevel(h, 12, 1.0f, 0.0f);
    HoldHero(kAwayFromTheTower);
    Unit& walker = SomeWalker(level, 60.0f);
    Touches& touches = walker.Owner().AddComponent<Touches>();
    // The hero stands where the walker is going: the walker is deadly to it.
    const glm::vec3 p = walker.GetTransform().Position();
    const float ahead = static_cast<float>(walker.direction) * 10.0f;
    HoldHero(engine::rotation::AngleAxis(ahead, kUp) * p);
    h.RunFor(0.5, 0.02);
    ASSERT_FALSE(touches.others.empty());
    EXPECT_EQ(touches.others.front().Get(), &Hero().Owner());
    EXPECT_FALSE(Hero().Enabled()) << "the hero died on the walker";
}

// The "units" dump section as the tower moves the units: a walker's arc and position, a mage's
// timer, and a fireball flying towards the target its entry names. The hero stands by the mage,
// so the platforms above it are passed and go, with their units: entries are found by slot.
TEST(UnitsTest, TheUnitsSectionFollowsEachUnitAsTheTowerMovesIt) {
    GameHarness h;
    Level& level = LoadLevel(h, 25, 1.0f, 1.0f);
    std::vector<Unit*> mages = Mages(level);
    ASSERT_FALSE(mages.empty());
    for (size_t i = 1; i < mages.size(); ++i)
        mages[i]->isDestroyd = true;  // one mage throws
    Unit& mage = *mages.front();
    ASSERT_NEAR(HoldHeroFrom(mage, 4.0f), 4.0f, 1e-6f);
    const auto vec = [](const nlohmann::json& v) {
        return glm::vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
    };
    const auto inSlot = [](const nlohmann::json& list, int slot) {
        for (const nlohmann::json& entry : list) {
            if (entry["slot"] == slot)
                return entry;
        }
        return nlohmann::json();
    };
    // A walker below the mage (its platform stays) with room to walk a second.
    const Unit* walking = nullptr;
    for (const Unit* u : Walkers(level)) {
        if (!walking && SlotOf(level, *u) > SlotOf(level, mage) && u->distance > 60.0f)
            walking = u;
    }
    ASSERT_NE(walking, nullptr);
    const int slot = SlotOf(level, *walking);

    const nlohmann::json before = PlayDump::Units();
    ASSERT_EQ(before["walkers"].size(), Walkers(level).size());
    ASSERT_EQ(before["mages"].size(), mages.size());
    EXPECT_EQ(before["fireballs"], nlohmann::json::array());
    const nlohmann::json walker = inSlot(before["walkers"], slot);
    ASSERT_TRUE(walker.is_object());
    EXPECT_EQ(walker["canMove"], true);
    EXPECT_FALSE(walker.contains("mageTimer")) << "only mages have a timer";
    const nlohmann::json standing = inSlot(before["mages"], SlotOf(level, mage));
    ASSERT_TRUE(standing.is_object());

    h.RunFrames(10, 0.1);  // 1 s: 40 degrees of arc, a second on the mage's timer
    const nlohmann::json after = PlayDump::Units();
    const nlohmann::json walked = inSlot(after["walkers"], slot);
    const int direction = walker["direction"].get<int>();
    EXPECT_NEAR(walked["distance"].get<float>(), walker["distance"].get<float>() - 40.0f, 1e-3f);
    EXPECT_NEAR(
        AngleBetween(AxisAngle(vec(walker["position"])), AxisAngle(vec(walked["position"]))),
        40.0f * static_cast<float>(direction), 1e-3f);
    EXPECT_NEAR(inSlot(after["mages"], SlotOf(level, mage))["mageTimer"].get<float>(),
                standing["mageTimer"].get<float>() + 1.0f, 1e-4f);

    // The throw comes once the timer is over 3 s: the fireball starts where the mage stands,
    // and its target stays where it is while it flies (the tower does not turn).
    nlohmann::json thrown;
    for (int frame = 0; frame < 30 && (thrown.is_null() || thrown["fireballs"].empty()); ++frame) {
        h.RunFrames(1, 0.1);
        thrown = PlayDump::Units();
    }
    ASSERT_EQ(thrown["fireballs"].size(), 1u);
    EXPECT_EQ(inSlot(thrown["mages"], SlotOf(level, mage))["isFire"], true);
    const nlohmann::json& fireball = thrown["fireballs"][0];
    EXPECT_EQ(fireball["slot"], SlotOf(level, mage));
    EXPECT_NEAR(glm::distance(vec(fireball["position"]), mage.GetTransform().Position()), 0.0f,
                1e-4f);
    const glm::vec3 target = vec(fireball["target"]);
    nlohmann::json last = fireball;
    for (int frame = 0; frame < 200 && !PlayDump::Units()["fireballs"].empty(); ++frame) {
        last = PlayDump::Units()["fireballs"][0];
        EXPECT_NEAR(glm::distance(vec(last["target"]), target), 0.0f, 1e-3f) << "frame " << frame;
        h.RunFrames(1, 0.1);
    }
    EXPECT_TRUE(PlayDump::Units()["fireballs"].empty()) << "the flight ended";
    // Its last frame walked the rest of the arc, at most one step of 4 degrees, to the target.
    EXPECT_LE(last["distance"].get<float>(), 4.0f);
    EXPECT_NEAR(AngleBetween(AxisAngle(vec(last["position"])), AxisAngle(target)),
                last["distance"].get<float>() * static_cast<float>(last["direction"].get<int>()),
                1e-3f);
}
