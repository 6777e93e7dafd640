// The tower's pieces meet the hero's trigger the way the contact rules need: the touched object
// itself carries the marker (Fireable and layer 9 on plain pieces, Trap on traps, End on the end
// platform), and turning the tower moves what is under the hero.

#include "engine/physics/Physics.h"
#include "game/data/Markers.h"
#include "game/data/Trap.h"
#include "game/hero/Player.h"
#include "tests/support/GameHarness.h"
#include "tests/support/Touches.h"

#include <gtest/gtest.h>

#include <vector>

using testing_support::GameHarness;
using testing_support::Touches;

namespace {

int PlatformIndex(GameHarness& h, const std::string& name) {
    for (size_t i = 0; i < h.Config().platforms.size(); ++i) {
        if (h.Config().platforms[i]->name == name)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

TEST(ContactsTest, TheHeroTouchesThePieceUnderItWithItsMarkers) {
    struct Case {
        const char* what;
        int slot;
        float platformAngle;  // where under the hero, in the platform's own frame (degrees)
        bool trap;
        bool end;
    };
    const Case cases[] = {
        {"the first platform's plain segment", 0, 180.0f, false, false},
        {"a trap of the trap arc", 1, 142.5f, true, false},
        {"a plain part of the trap arc", 1, 60.0f, false, false},
        {"the end platform", 32, 90.0f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h(3);
        h.StartAtLevel(2);
        std::vector<float> chances(h.Config().platforms.size(), 0.0f);
        chances[static_cast<size_t>(PlatformIndex(h, "trap-arc"))] = 1.0f;
        h.Config().levels[2].platformChances = chances;
        Level& level = h.LoadGame();
        Player& player = *Player::instance;
        Touches& touches = player.Owner().AddComponent<Touches>();

        // Turn the tower so that `platformAngle` of the platform lies under the hero (at 180).
        engine::SceneObject& platform = *level.platfroms[static_cast<size_t>(c.slot)];
        glm::quat turn = platform.GetTransform().LocalRotation();
        float platformTurn = glm::degrees(2.0f * std::atan2(turn.y, turn.w));
        level.GetTransform().SetRotation(
            engine::rotation::AngleAxis(180.0f - c.platformAngle - platformTurn, {0, 1, 0}));
        // Sink the hero a little into the platform's top.
        glm::vec3 at = player.GetTransform().Position();
        at.y = level.GetPlatformPosition(c.slot).y - 0.05f;
        player.GetTransform().SetPosition(at);
        // From rest the hero stays in the platform for the first step (rising, it would leave
        // it before the physics step sees the overlap).
        player.speed = 0.0f;
        h.RunFrames(3);

        ASSERT_FALSE(touches.others.empty());
        engine::SceneObject& other = *touches.others.front();
        EXPECT_TRUE(other.GetTransform().IsChildOf(platform.GetTransform()));
        EXPECT_EQ(other.GetComponent<Trap>() != nullptr, c.trap);
        EXPECT_EQ(other.GetComponent<End>() != nullptr, c.end);
        if (!c.trap) {
            EXPECT_EQ(other.layer, 9);  // takes a splat
        }
        if (!c.trap && !c.end) {
            EXPECT_NE(other.GetComponent<Fireable>(), nullptr);
        }
    }
}
