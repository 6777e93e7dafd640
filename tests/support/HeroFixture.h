#pragma once
// The hero in the real game scene: the GameHarness with the packaged sounds, so the recording
// audio backend shows which effects the hero played, and small fixture colliders for contacts.
// The fixture of the hero's tests and of the tower's drag tests.
//
// Contacts happen high above the tower (kSkyY), where no platform, bonus or unit is near and
// the tower's pass-through never fires (the hero is above every slot); the fixture collider
// carries the marker a rule looks for.

#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/render/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/hero/Player.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace hero_test {

// The fixed step and frame length of these tests: one frame is one fixed step.
inline constexpr double kDt = 0.02;
// Height of the hero's feet for contact and motion cases.
inline constexpr float kSkyY = 20.0f;

class HeroFixture : public ::testing::Test {
protected:
    HeroFixture();

    // The harness of this test; Fresh() replaces it with a new one (a new process, a fresh
    // store) for tables whose cases each need their own start.
    testing_support::GameHarness& h() { return *harness; }
    testing_support::GameHarness& Fresh();

    // Loads the scene at `level` (introduction done) and returns the hero.
    Player& Start(int level = 0);
    Player& Hero() { return testing_support::Hero(); }
    // The first bonus level of the content (a failure, and level 0, when it has none).
    int BonusLevel();
    void Steps(int n) { h().RunFrames(n, kDt); }

    // Puts the hero's feet at `y` with `speed`, clears its timers, and lets the camera be.
    void Place(float y, float speed);
    // A solid box of `size` whose top face is `gap` below the hero's feet (negative: the box
    // reaches into the hero's sphere), on `layer`.
    engine::SceneObject& SurfaceBelow(float gap, int layer = 0, glm::vec3 size = {1, 0.2f, 1});

    // Pooled effects and clips played since the last ClearSounds(), by file name, in order.
    std::vector<std::string> Sounds() const;
    bool Played(const std::string& file) const;
    void ClearSounds();

private:
    std::unique_ptr<testing_support::GameHarness> harness;
    size_t clearedAt = 0;  // calls recorded before the last ClearSounds()
};

}  // namespace hero_test
