// Particle simulation, headless: emission by bursts and rate, lifetimes, stopping, simulation
// spaces, emission shapes and the over-life curves.

#include "engine/render/Render.h"
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Drives live ParticleSystem components inside an engine harness and reads back their counts,
// positions, colours and log lines. Where timing matters, a test advances the engine with RunFor
// in steps of this length; where a known number of particles matters, it calls Emit and then reads
// them at once or moves them with Simulate. Loops over several cases destroy each system's owner
// and run one frame before building the next.
constexpr double kDt = 1.0 / 60.0;

class ParticleSystemTest : public ::testing::Test {
protected:
    testing_support::EngineHarness h;
    ParticleSystem& Make(const glm::vec3& pos = {}) {
        auto& o = SceneObject::Create("fx");
        o.GetTransform().SetPosition(pos);
        auto& ps = o.AddComponent<ParticleSystem>();
        return ps;
    }
};

TEST_F(ParticleSystemTest, BurstsAndRateEmitTheRightCounts) {
    struct Case {
        const char* what;
        float rate;
        std::vector<ParticleBurst> bursts;
        double seconds;
        // Rate times seconds plus the burst particles: 10 per second over 0.5 s and a burst of 5
        // give 10. Bursts of 4 at 0.1, 0.2 and 0.3 s give 12, all before 0.45 s.
        size_t expected;
    } cases[] = {
        {"one burst at the start", 0, {{0, 30, 1, 0}}, kDt, 30},
        {"rate only, one second", 50, {}, 1.0, 50},
        {"burst plus rate", 10, {{0, 5, 1, 0}}, 0.5, 10},
        {"three burst cycles", 0, {{0.1f, 4, 3, 0.1f}}, 0.45, 12},
        {"a burst not yet due", 0, {{0.5f, 9, 1, 0}}, 0.4, 0},
    };
    for (const Case& c : cases) {
        auto& ps = Make();
        // Ten seconds outlast the longest case, so no death lowers the count of births.
        ps.startLifetime = 10;
        ps.rateOverTime = c.rate;
        ps.bursts = c.bursts;
        ps.Stop(ParticleStop::StopEmittingAndClear);
        ps.Play();
        h.RunFor(c.seconds, kDt);
        // One particle of slack, because sixty additions of 1/60 may end just short of a whole
        // second and leave the last birth undone.
        EXPECT_NEAR(static_cast<double>(ps.ParticleCount()), static_cast<double>(c.expected), 1.0)
            << c.what;
        Destroy(ps.Owner());
        h.RunFrames(1);
    }
}

// With a life of 1 s and births from 0 to 0.5 s, the check at 1.1 s finds those born before 0.1 s
// gone and about 40 left; at 1.6 s even the last, born at 0.5 s, has died. Stopping ends emission
// at once, but the system counts as alive until then.
TEST_F(ParticleSystemTest, StopLetsLiveParticlesFinish) {
    auto& ps = Make();
    ps.startLifetime = 1.0f;
    ps.rateOverTime = 100;
    h.RunFor(0.5, kDt);
    size_t live = ps.ParticleCount();
    ASSERT_GT(live, 40u);
    ps.Stop();
    EXPECT_FALSE(ps.IsEmitting());
    EXPECT_TRUE(ps.IsAlive());
    h.RunFor(0.6, kDt);  // the oldest have died, the youngest are still alive
    EXPECT_LT(ps.ParticleCount(), live);
    EXPECT_GT(ps.ParticleCount(), 0u);
    EXPECT_TRUE(ps.IsAlive());
    h.RunFor(0.5, kDt);
    EXPECT_EQ(ps.ParticleCount(), 0u);
    EXPECT_FALSE(ps.IsAlive());

    ps.Play();
    h.RunFor(0.2, kDt);
    ps.Stop(ParticleStop::StopEmittingAndClear);
    EXPECT_EQ(ps.ParticleCount(), 0u);
    EXPECT_FALSE(ps.IsAlive());
}

TEST_F(ParticleSystemTest, ANonLoopingSystemEndsAfterItsDurationAndCanDestroyItself) {
    auto& ps = Make();
    ps.looping = false;
    ps.duration = 0.5f;
    ps.rateOverTime = 20;
    ps.startLifetime = 0.25f;
    ps.stopAction = ParticleStopAction::Destroy;
    // Once the system has destroyed itself, ps refers to a component that is gone, so only this
    // handle may be read.
    Ref<SceneObject> owner(&ps.Owner());
    h.RunFor(0.6, kDt);
    ASSERT_TRUE(owner);
    EXPECT_FALSE(ps.IsEmitting());
    // Alive: those born in the last 0.25 s before emission stopped at 0.5 s... and not yet dead
    // at 0.6 s: born after 0.35 s.
    EXPECT_NEAR(static_cast<double>(ps.ParticleCount()), 0.15 * 20, 1.5);
    // The last birth is at about 0.5 s and its death at about 0.75 s; this run reaches 0.9 s.
    h.RunFor(0.3, kDt);
    EXPECT_FALSE(owner) << "destroyed once the last particle died";
}

TEST_F(ParticleSystemTest, LocalParticlesFollowTheEmitterWorldParticlesStay) {
    for (SimulationSpace space : {SimulationSpace::Local, SimulationSpace::World}) {
        auto& ps = Make({1, 2, 3});
        ps.simulationSpace = space;
        ps.rateOverTime = 0;
        ps.startSpeed = 0;
        ps.startLifetime = 5;
        ps.Emit(4);
        for (const Particle& p : ps.Particles()) {
            EXPECT_NEAR(glm::length(ps.WorldPosition(p) - glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
        }
        // No frame runs between the move and the next reads, so WorldPosition has to apply the
        // emitter's transform at the time of the call for local particles, and leave it out for
        // world ones.
        ps.GetTransform().SetPosition({11, 2, 3});
        for (const Particle& p : ps.Particles()) {
            glm::vec3 expect =
                space == SimulationSpace::Local ? glm::vec3(11, 2, 3) : glm::vec3(1, 2, 3);
            EXPECT_NEAR(glm::length(ps.WorldPosition(p) - expect), 0.0f, 1e-5f);
        }
        Destroy(ps.Owner());
        h.RunFrames(1);
    }
}

TEST_F(ParticleSystemTest, SphereShellParticlesStartOnTheSphereAndLeaveOutwards) {
    auto& ps = Make({0, 5, 0});
    ps.shape.type = ParticleShape::Sphere;
    ps.shape.radius = 2;
    ps.shape.emitFromShell = true;
    ps.simulationSpace = SimulationSpace::World;
    ps.Emit(50);
    for (const Particle& p : ps.Particles()) {
        glm::vec3 offset = p.position - glm::vec3(0, 5, 0);
        EXPECT_NEAR(glm::length(offset), 2.0f, 1e-4f);
        EXPECT_GT(glm::dot(offset, p.velocity), 0.0f);
    }
}

TEST_F(ParticleSystemTest, MeshRendererEmissionStartsOnTheRenderersSurface) {
    // A 2 × 1 × 1 box turned and moved: every birth point lies on its faces in world space.
    auto& piece = SceneObject::Create("piece");
    piece.GetTransform().SetPosition({4, -1, 2});
    piece.GetTransform().SetEulerAngles({0, 30, 0});
    auto& renderer =
        piece.AddComponent<MeshRenderer>(MeshFactory::Box({2, 1, 1}), std::make_shared<Material>());
    // As a child of the turned and moved box, the emitter has a frame of its own that differs from
    // the world's, so the local pass fails if the two are mixed up.
    auto& fxObject = SceneObject::Create("fire", &piece.GetTransform());
    auto& ps = fxObject.AddComponent<ParticleSystem>();
    ps.rateOverTime = 0;
    ps.startSpeed = 0;
    for (SimulationSpace space : {SimulationSpace::World, SimulationSpace::Local}) {
        ps.simulationSpace = space;
        ps.Clear();
        ps.EmitFrom(renderer);
        ps.Emit(200);
        int onLongFaces = 0;
        for (const Particle& p : ps.Particles()) {
            // Back in the box's own space its half sizes are 1, 0.5 and 0.5. The largest part of d
            // is negative inside the box, positive outside and zero on a face.
            glm::vec3 local = piece.GetTransform().InverseTransformPoint(ps.WorldPosition(p));
            glm::vec3 d = glm::abs(local) - glm::vec3(1, 0.5f, 0.5f);
            ASSERT_NEAR(std::max({d.x, d.y, d.z}), 0.0f, 1e-4f);
            if (std::abs(d.x) > 1e-3f)
                ++onLongFaces;
        }
        // Area weighting: the four 2 × 1 faces hold 8 of the 10 units of area.
        EXPECT_GT(onLongFaces, 200 * 0.65);
    }
    EXPECT_FALSE(h.Log().Contains("ParticleSystem on"));
}

TEST_F(ParticleSystemTest, AMissingShapeRendererFallsBackToThePointAndSaysSo) {
    auto& ps = Make({1, 1, 1});
    ps.shape.type = ParticleShape::MeshRenderer;
    ps.simulationSpace = SimulationSpace::World;
    ps.startSpeed = 0;
    ps.Emit(3);
    EXPECT_EQ(ps.ParticleCount(), 3u);
    EXPECT_TRUE(h.Log().Contains("ParticleSystem on 'fx': the shape's mesh renderer is missing"));
    EXPECT_NEAR(glm::length(ps.Particles()[0].position - glm::vec3(1)), 0.0f, 1e-5f);
}

TEST_F(ParticleSystemTest, SizeAndColourFollowTheirCurvesOverLife) {
    auto& ps = Make();
    ps.rateOverTime = 0;
    ps.startLifetime = 1;
    ps.startSize = 0.4f;
    ps.startColor = {1, 0.5f, 0, 1};
    ps.sizeOverLifetime = FloatCurve::Linear(1, 0);
    ps.colorOverLifetime = ColorGradient{{0, glm::vec4(1)}, {1, glm::vec4(1, 1, 1, 0)}};
    ps.Emit(1);
    // Half of the one-second life puts both curves at 0.5: size 0.4 × 0.5 = 0.2, green 0.5 × 1 =
    // 0.5, alpha 1 × 0.5 = 0.5.
    ps.Simulate(0.5f);
    ASSERT_EQ(ps.ParticleCount(), 1u);
    const Particle& p = ps.Particles()[0];
    EXPECT_NEAR(ps.CurrentSize(p), 0.2f, 1e-5f);
    glm::vec4 c = ps.CurrentColor(p);
    EXPECT_NEAR(c.g, 0.5f, 1e-5f);
    EXPECT_NEAR(c.a, 0.5f, 1e-5f);
}

TEST_F(ParticleSystemTest, GravityPullsParticlesDown) {
    auto& ps = Make();
    ps.rateOverTime = 0;
    ps.startSpeed = 0;
    ps.startLifetime = 5;
    ps.gravityModifier = 1;
    ps.simulationSpace = SimulationSpace::World;
    ps.Emit(1);
    // Updating velocity before position falls 4.987 in sixty steps against the exact 4.905, an
    // error of 0.082 that the tolerance of 0.1 has to cover.
    for (int i = 0; i < 60; ++i)
        ps.Simulate(1.0f / 60);
    // Half g t^2 after one second, within the error of 60 explicit steps.
    EXPECT_NEAR(ps.Particles()[0].position.y, -0.5f * 9.81f, 0.1f);
}

TEST_F(ParticleSystemTest, ParticlesNeverDrawFromTheGamesRandomSequence) {
    h.Engine().random.Seed(42);
    int first = Random::Range(0, 1000000);
    // Seeding again rewinds the sequence, so the draw at the end equals the first one only if the
    // emitting system took no number from it in between.
    h.Engine().random.Seed(42);
    auto& ps = Make();
    ps.rateOverTime = 500;
    ps.shape.type = ParticleShape::Sphere;
    h.RunFrames(5);
    EXPECT_EQ(Random::Range(0, 1000000), first);
}

TEST_F(ParticleSystemTest, ACopyStartsFreshAndEmitsFromTheCopiedRenderer) {
    auto& piece = SceneObject::Create("piece");
    auto& r = piece.AddComponent<MeshRenderer>(MeshFactory::Box(glm::vec3(1)),
                                               std::make_shared<Material>());
    auto& ps = piece.AddComponent<ParticleSystem>();
    ps.EmitFrom(r);
    ps.Emit(10);
    SceneObject& copy = h.Engine().Instantiate(piece);
    auto* copyPs = copy.GetComponent<ParticleSystem>();
    ASSERT_NE(copyPs, nullptr);
    EXPECT_EQ(copyPs->ParticleCount(), 0u);
    // The copied shape must point at the copy's own renderer; still pointing at the original's, it
    // would emit from the wrong object.
    EXPECT_EQ(copyPs->shape.meshRenderer.Get(), copy.GetComponent<MeshRenderer>());
    EXPECT_TRUE(copyPs->IsPlaying()) << "plays on awake";
}

}  // namespace
