// The animation controller: parameters drive squash, stretch, hide and a pulse state, relative
// to whatever else moves the same transform, and disabling takes every change back.

#include "engine/render/Render.h"
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Drives an animator by hand and compares the scale and visibility it leaves on a hero with one
// child. SetUp declares a squash, a stretch and a hide motion; the tests set parameters, advance
// time and then read the transform or the renderers, so the advance has to come between the two.
// The disabling test lets the harness run the frames instead of calling Advance. The hero and
// animator pointers do not own anything.
class AnimatorTest : public ::testing::Test {
protected:
    testing_support::EngineHarness h;
    SceneObject* hero = nullptr;
    Animator* animator = nullptr;
    void SetUp() override {
        hero = &SceneObject::Create("hero");
        hero->AddComponent<MeshRenderer>(MeshFactory::Sphere(0.25f), std::make_shared<Material>());
        auto& body = SceneObject::Create("body", &hero->GetTransform());
        body.AddComponent<MeshRenderer>(MeshFactory::Box(glm::vec3(0.2f)),
                                        std::make_shared<Material>());
        animator = &hero->AddComponent<Animator>();
        // Squash by 0.3, with 0.1 s to press in and 0.2 s to let go. At full weight y is 1 - 0.3 =
        // 0.7, and x and z each widen by half the loss, to 1.15.
        animator->Add(AnimatorMotion::Squash("contact", 0.3f, 0.1f, 0.2f))
            .Add(AnimatorMotion::Stretch("speed", 0.03f, 0.4f))
            .Add(AnimatorMotion::Hide("death"));
    }
    glm::vec3 Scale() const { return hero->GetTransform().LocalScale(); }
};

void ExpectVec(const glm::vec3& a, const glm::vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(AnimatorTest, ContactSquashesAndReleases) {
    animator->SetBool("contact", true);
    animator->Advance(0.05f);
    EXPECT_NEAR(animator->SquashWeight("contact"), 0.5f, 1e-5f);
    // 0.15 s in total overshoots the 0.1 s press, so the weight must stop at 1; an unclamped 1.5
    // would give y = 0.55.
    animator->Advance(0.1f);
    ExpectVec(Scale(), {1.15f, 0.7f, 1.15f});
    animator->SetBool("contact", false);
    // Letting go takes 0.2 s, so 0.1 s brings the weight back to one half.
    animator->Advance(0.1f);
    EXPECT_NEAR(animator->SquashWeight("contact"), 0.5f, 1e-5f);
    animator->Advance(0.2f);
    ExpectVec(Scale(), {1, 1, 1});
}

TEST_F(AnimatorTest, SpeedStretchesUpToItsLimit) {
    // Growth is the speed's magnitude times 0.03, capped at 0.4: -5 gives 0.15, while 15 would
    // give 0.45 and is held at 0.4.
    struct Case {
        float speed;
        float grow;
    } cases[] = {{0, 0}, {5, 0.15f}, {-5, 0.15f}, {15, 0.4f}, {100, 0.4f}};
    for (const Case& c : cases) {
        animator->SetFloat("speed", c.speed);
        animator->Advance(0.016f);
        // Both sides shrink by the square root of the growth, so the product of the three scales
        // stays 1.
        float across = 1 / std::sqrt(1 + c.grow);
        ExpectVec(Scale(), {across, 1 + c.grow, across});
    }
}

TEST_F(AnimatorTest, ChangesComposeWithOtherWritersOfTheSameTransform) {
    animator->SetBool("contact", true);
    animator->Advance(1);
    // A tween or the game rescales the hero while it is squashed...
    hero->GetTransform().SetLocalScale({2, 2, 2});
    // The outside write becomes the new unsquashed scale as it stands; dividing it by the current
    // squash would end at 2 / 1.15 in x.
    animator->SetBool("contact", false);
    animator->Advance(1);
    // ...and the release returns to the game's scale, not the animator's old one.
    ExpectVec(Scale(), {2, 2, 2});
}

TEST_F(AnimatorTest, DeathHidesEveryRendererBelowAndShowsOnlyThoseItHid) {
    auto renderers = hero->GetComponentsInChildren<MeshRenderer>();
    ASSERT_EQ(renderers.size(), 2u);
    renderers[1]->hidden = true;  // hidden by the game before death
    animator->SetBool("death", true);
    animator->Advance(0.016f);
    EXPECT_FALSE(renderers[0]->Visible());
    EXPECT_FALSE(renderers[1]->Visible());
    // Showing again depends on remembering which renderers the motion hid; clearing the flag on
    // both would reveal the second one.
    animator->SetBool("death", false);
    animator->Advance(0.016f);
    EXPECT_TRUE(renderers[0]->Visible());
    EXPECT_TRUE(renderers[1]->hidden) << "the game's own hiding stays";
}

TEST_F(AnimatorTest, DisablingRestoresThePoseAndShowsTheRenderers) {
    hero->GetTransform().SetLocalScale({1, 1, 1});
    animator->SetBool("contact", true);
    animator->SetBool("death", true);
    h.RunFor(0.5);
    // Proves the squash was really applied, or the check after disabling would pass without
    // anything being restored.
    ASSERT_LT(Scale().y, 0.9f);
    // The pose is checked with no frame in between, so disabling itself must undo the changes.
    animator->SetEnabled(false);
    ExpectVec(Scale(), {1, 1, 1});
    EXPECT_TRUE(hero->GetComponent<MeshRenderer>()->Visible());
    // Frozen while disabled.
    h.RunFor(0.5);
    ExpectVec(Scale(), {1, 1, 1});
}

TEST_F(AnimatorTest, FireStatePulsesThenRunsItsFinishedAction) {
    int finished = 0;
    animator->Add(AnimatorMotion::State("fire", 0.5f, glm::vec3(0.2f), {0, 0, 0}, [&] {
        ++finished;
        animator->SetBool("fire", false);  // like a trap's reset at the end of its animation
    }));
    animator->SetBool("fire", true);
    // A zero step enters the state without using up any of its 0.5 s.
    animator->Advance(0);
    EXPECT_TRUE(animator->IsPlaying("fire"));
    animator->Advance(0.25f);
    ExpectVec(Scale(), {1.2f, 1.2f, 1.2f}, 1e-3f);  // the peak, half way
    // 0.55 s in total passes the end of the state, so the action runs inside this call and clears
    // the parameter that started it.
    animator->Advance(0.3f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(animator->IsPlaying("fire"));
    ExpectVec(Scale(), {1, 1, 1});
}

TEST_F(AnimatorTest, ParametersReadBackAndUndeclaredOnesAreReported) {
    // No motion uses this name, so the value is stored but also reported.
    animator->SetInteger("lives", 3);
    EXPECT_EQ(animator->GetInteger("lives"), 3);
    EXPECT_TRUE(h.Log().Contains("Animator on 'hero': parameter 'lives' was not declared"));
    EXPECT_FALSE(animator->GetBool("contact"));
    EXPECT_FALSE(animator->GetBool("nothing"));
    // Reading an unknown name above must not have declared it.
    EXPECT_FALSE(animator->HasParameter("nothing"));
    animator->SetBool("contact", true);
    EXPECT_TRUE(animator->GetBool("contact"));
    EXPECT_FALSE(h.Log().Contains("'contact' was not declared"));
}

}  // namespace
