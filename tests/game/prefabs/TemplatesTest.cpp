// The templates built from the content carry what generation, destruction and contacts rely on,
// on the right objects.

#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "game/data/Bonus.h"
#include "game/data/CageUnit.h"
#include "game/data/Location.h"
#include "game/data/Markers.h"
#include "game/data/Platform.h"
#include "game/data/Trap.h"
#include "game/data/Unit.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

using testing_support::GameHarness;

namespace {

// The segment under an angle about the axis of a point in a platform's frame.
int SegmentAt(const glm::vec3& p) {
    // With x as the first argument the angle is 0 on the +z axis and grows towards +x. The result
    // lies between -180 and 180, so (1.5, 0, 0) gives 90 and (-1.5, 0, 0) gives -90.
    float degrees = std::atan2(p.x, p.z) * 180.0f / std::numbers::pi_v<float>;
    // Moves the negative half to 180..360, so that segments count on around the full circle: -90
    // becomes 270, which is segment 18.
    if (degrees < 0)
        degrees += 360.0f;
    // Each segment spans 15 degrees, so 90 degrees is segment 6. A tiny negative angle can round
    // to exactly 360 after the shift, which would give 24; the modulo brings it back to 0.
    return static_cast<int>(degrees / 15.0f) % 24;
}

}  // namespace

// Compares each built platform with the recipe of the same index. Generation finds things by
// position in the child list, so the order is checked along with the content: child k is segment
// k, and the locations come after the 24 segments.
TEST(TemplatesTest, PlatformsHaveTwentyFourSegmentsThenTheirLocations) {
    GameHarness h;
    const auto& recipes = h.Content().Recipes().platforms;
    // An assertion rather than an expectation, because the loop below uses one index for both
    // lists.
    ASSERT_EQ(h.Config().platforms.size(), recipes.size());
    for (size_t i = 0; i < recipes.size(); ++i) {
        const engine::SceneObject& root = *h.Config().platforms[i];
        SCOPED_TRACE(root.name);
        EXPECT_FALSE(root.ActiveInHierarchy());  // a template never wakes
        const Platform* platform = root.GetComponent<Platform>();
        ASSERT_NE(platform, nullptr);
        const engine::Transform& t = root.GetTransform();
        ASSERT_EQ(t.ChildCount(), 24 + recipes[i].locations.size());
        for (size_t k = 0; k < 24; ++k) {
            const engine::SceneObject& piece = t.GetChild(k).Owner();
            // The values of the segment type are the letters themselves: P for a plain piece, T
            // for a trap, H for a high trap and a dot for a gap.
            const char letter = static_cast<char>(recipes[i].segments[k]);
            const Trap* trap = piece.GetComponent<Trap>();
            switch (letter) {
                case 'P':
                    EXPECT_EQ(piece.layer, 9) << k;  // takes splats
                    EXPECT_NE(piece.GetComponent<Fireable>(), nullptr) << k;
                    EXPECT_EQ(trap, nullptr) << k;
                    break;
                case 'T':
                case 'H':
                    // Has to stop the test on failure, as the next line reads through the pointer.
                    ASSERT_NE(trap, nullptr) << k;
                    EXPECT_EQ(trap->isHigh, letter == 'H') << k;
                    EXPECT_NE(piece.GetComponent<Fireable>(), nullptr) << k;
                    EXPECT_NE(piece.layer, 9) << k;
                    break;
                default:  // a gap keeps the index but has nothing to touch
                    EXPECT_EQ(piece.ComponentCount(), 0u) << k;
            }
            // A piece's frame: its centre (on its -x axis) lies in its own segment.
            if (letter != '.') {
                // An unturned piece has its centre on -x, at 270 degrees, which is segment 18. The
                // piece's rotation must carry that point into segment k, or the look and the index
                // would disagree.
                glm::vec3 centre = piece.GetTransform().LocalRotation() * glm::vec3(-1.5f, 0, 0);
                EXPECT_EQ(SegmentAt(centre), static_cast<int>(k));
            }
        }
        ASSERT_EQ(platform->unitLocations.size(), recipes[i].locations.size());
        for (size_t l = 0; l < platform->unitLocations.size(); ++l) {
            // The platform's own list must follow the recipe's order, since distances are compared
            // index by index.
            const engine::Transform& spot = *platform->unitLocations[l];
            EXPECT_EQ(spot.Parent(), &t);
            const Location* location = spot.Owner().GetComponent<Location>();
            ASSERT_NE(location, nullptr);
            EXPECT_EQ(location->distance, recipes[i].locations[l].distance);
            glm::vec3 p = spot.LocalPosition();
            // Spots lie on a circle of radius 1.5 about the axis, the same distance as the piece
            // centre used above. Height is left out of the measure.
            EXPECT_NEAR(std::hypot(p.x, p.z), 1.5f, 1e-5f);
            // A spot must lie over a plain segment; over a gap or a trap, whatever is placed there
            // would have no plain piece under it.
            EXPECT_EQ(recipes[i].segments[static_cast<size_t>(SegmentAt(p))],
                      PlatformRecipe::Segment::Plain);
        }
    }
}

TEST(TemplatesTest, UnitsBonusesEndAndCageCarryTheirMarkersOnTheirRoots) {
    GameHarness h;
    const GameConfig& config = h.Config();
    // The order matters: index 0 is the walker and index 1 the mage. The fireball is not in this
    // list and is reached only through the mage.
    ASSERT_EQ(config.units.size(), 2u);
    const Unit* walker = config.units[0]->GetComponent<Unit>();
    const Unit* mage = config.units[1]->GetComponent<Unit>();
    ASSERT_TRUE(walker && mage);
    EXPECT_FALSE(walker->isMage);
    EXPECT_TRUE(mage->isMage);
    ASSERT_TRUE(mage->fireball);
    const Unit* fireball = mage->fireball->GetComponent<Unit>();
    ASSERT_NE(fireball, nullptr);
    EXPECT_TRUE(fireball->isFireball);
    // The fireball joins the two listed units here because it must be deadly and carry the same
    // shared unit data.
    for (const engine::SceneObject* unit :
         {config.units[0].Get(), config.units[1].Get(), mage->fireball.Get()}) {
        SCOPED_TRACE(unit->name);
        EXPECT_NE(unit->GetComponent<Trap>(), nullptr);  // deadly
        EXPECT_EQ(unit->GetComponent<Unit>()->units, h.Content().units);
    }

    // The expected order of config.bonuses, one template for each type, compared by index below.
    const BonusType types[] = {BonusType::Speed, BonusType::Armor, BonusType::Coin,
                               BonusType::Time};
    ASSERT_EQ(config.bonuses.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const Bonus* bonus = config.bonuses[i]->GetComponent<Bonus>();
        ASSERT_NE(bonus, nullptr);
        EXPECT_EQ(bonus->bonusType, types[i]);
    }
    ASSERT_TRUE(config.bonusCoin);
    // The separate coin template has the same bonus type as the one in the list and must also
    // carry the Coin marker.
    EXPECT_EQ(config.bonusCoin->GetComponent<Bonus>()->bonusType, BonusType::Coin);
    EXPECT_NE(config.bonusCoin->GetComponent<Coin>(), nullptr);

    EXPECT_NE(config.platformEnd->GetComponent<End>(), nullptr);
    EXPECT_EQ(config.platformEnd->GetComponent<Platform>(), nullptr);  // never destroyed
    const engine::SceneObject& cage = *h.Content().cageTemplate;
    EXPECT_NE(cage.GetComponent<Cage>(), nullptr);
    // The cage carries the End marker as well as its own, so a contact that looks for the end
    // finds it on the cage too.
    EXPECT_NE(cage.GetComponent<End>(), nullptr);
    const engine::SceneObject& caged = *h.Content().cageUnitTemplate;
    const CageUnit* cageUnit = caged.GetComponent<CageUnit>();
    ASSERT_NE(cageUnit, nullptr);
    ASSERT_TRUE(cageUnit->bubble);
    // The bubble has to sit inside the template, or a copy of the character would not bring a
    // bubble of its own.
    EXPECT_TRUE(cageUnit->bubble->GetTransform().IsChildOf(caged.GetTransform()));
    EXPECT_GE(config.walls.size(), 3u);
}

// Checks references after a real load: a pointer held by a template must, in each copy, lead to
// the copy's own part. If it still led to the template, a change made through one copy would reach
// the shared original.
TEST(TemplatesTest, CopiesOfATemplateReferToTheirOwnParts) {
    GameHarness h;
    h.StartIntro();
    Level& level = h.LoadGame();
    // Slots 0 to 31 hold the platforms to destroy, so index 32 is the end platform, and the caged
    // character hangs directly below it.
    engine::SceneObject& end = *level.platfroms[32];
    const CageUnit* cageUnit = nullptr;
    for (engine::Transform* child : end.GetTransform().Children()) {
        if (auto* c = child->Owner().GetComponent<CageUnit>())
            cageUnit = c;
    }
    ASSERT_NE(cageUnit, nullptr);
    ASSERT_TRUE(cageUnit->bubble);
    EXPECT_TRUE(cageUnit->bubble->GetTransform().IsChildOf(cageUnit->GetTransform()));
    EXPECT_TRUE(cageUnit->bubble->ActiveInHierarchy());
    // The copy's bubble is shown while the template's is still off, which proves that switching it
    // on did not touch the template.
    EXPECT_FALSE(h.Content().cageUnitTemplate->GetComponent<CageUnit>()->bubble->ActiveSelf());

    // Stops before 32 because the end platform has no Platform component to read.
    for (size_t i = 1; i < 32; ++i) {
        const Platform* platform = level.platfroms[i]->GetComponent<Platform>();
        for (const auto& spot : platform->unitLocations) {
            // A location outside its own platform would be one that still belongs to the template.
            EXPECT_TRUE(spot->IsChildOf(level.platfroms[i]->GetTransform())) << i;
        }
    }
}

namespace {

// Highest vertex in the mesh's own frame; the object's transform is not applied. An empty mesh
// returns the starting value of -1e9, which fails every height check below.
float TopOf(const engine::MeshRenderer& r) {
    float top = -1e9f;
    for (const glm::vec3& p : r.mesh->Data().positions)
        top = std::max(top, p.y);
    return top;
}

}  // namespace

// Look, collider and marker must share one object, so that a contact found on the collider leads
// straight to the piece. The heights show that the three kinds of piece also differ in shape.
TEST(TemplatesTest, PiecesCarryTheirLookAndColliderOnTheMarkedObject) {
    GameHarness h;
    const auto& recipes = h.Content().Recipes().platforms;
    // Expected heights come from the recipe's geometry, so changing the content does not break the
    // test as long as the meshes follow it.
    const float raise = h.Content().Recipes().geometry.trapRaise;
    const float spikes = h.Content().Recipes().geometry.highTrapHeight;
    for (size_t i = 0; i < recipes.size(); ++i) {
        const engine::SceneObject& root = *h.Config().platforms[i];
        SCOPED_TRACE(root.name);
        for (size_t k = 0; k < 24; ++k) {
            const engine::SceneObject& piece = root.GetTransform().GetChild(k).Owner();
            const char letter = static_cast<char>(recipes[i].segments[k]);
            const auto* renderer = piece.GetComponent<engine::MeshRenderer>();
            const auto* collider = piece.GetComponent<engine::MeshCollider>();
            if (letter == '.') {
                // A gap has no renderer, so the remaining checks do not apply and the loop moves
                // on.
                EXPECT_EQ(renderer, nullptr);
                continue;
            }
            ASSERT_NE(renderer, nullptr) << k;
            ASSERT_NE(collider, nullptr) << k;
            EXPECT_FALSE(collider->isTrigger);
            // The collider wraps the piece's own mesh: every vertex is one of its points.
            for (const glm::vec3& v : renderer->mesh->Data().positions) {
                ASSERT_NE(std::find(collider->Points().begin(), collider->Points().end(), v),
                          collider->Points().end());
            }
            // Every vertex was just found among the collider's points, so having fewer points than
            // vertices means that positions repeated in the mesh are kept fewer times in the
            // collider.
            EXPECT_LT(collider->Points().size(), renderer->mesh->VertexCount());
            // Traps read without colour: ridges stand above the top face, spikes well above.
            const float top = TopOf(*renderer);
            if (letter == 'P') {
                EXPECT_NEAR(top, 0.0f, 1e-5f) << k;
                EXPECT_EQ(renderer->sharedMaterial, h.Content().Material("level"));
            } else if (letter == 'T') {
                EXPECT_NEAR(top, raise, 1e-5f) << k;
            } else {
                EXPECT_NEAR(top, spikes, 1e-4f) << k;
            }
        }
    }
    // Every plain piece of every platform shares one mesh (one instanced draw).
    const auto* a = h.Config()
                        .platforms[0]
                        ->GetTransform()
                        .GetChild(0)
                        .Owner()
                        .GetComponent<engine::MeshRenderer>();
    // Taken from another platform and another segment, so equal meshes here cannot come from a
    // platform simply sharing with itself.
    const auto* b = h.Config()
                        .platforms[3]
                        ->GetTransform()
                        .GetChild(5)
                        .Owner()
                        .GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(a->mesh, b->mesh);
}

TEST(TemplatesTest, CollidersOfUnitsBonusesEndAndCageAreWhereTheirMarkersAre) {
    GameHarness h;
    const GameConfig& config = h.Config();
    for (const TemplateObject& unit : config.units) {
        // Asks for the base collider type, so any collider shape will do.
        const auto* collider = unit->GetComponent<engine::Collider>();
        ASSERT_NE(collider, nullptr) << unit->name;
        EXPECT_TRUE(collider->isTrigger);  // units move; the hero's trigger finds them
        EXPECT_NE(unit->GetComponent<engine::MeshRenderer>(), nullptr)
            << unit->name;  // taken apart with it
    }
    std::vector<const engine::SceneObject*> bonuses;
    for (const TemplateObject& b : config.bonuses)
        bonuses.push_back(b.Get());
    // The separate coin template is not part of config.bonuses, so it is added to get the same
    // checks.
    bonuses.push_back(config.bonusCoin.Get());
    for (const engine::SceneObject* b : bonuses) {
        const auto* collider = b->GetComponent<engine::Collider>();
        ASSERT_NE(collider, nullptr) << b->name;
        EXPECT_TRUE(collider->isTrigger) << b->name;
    }
    EXPECT_NE(config.platformEnd->GetComponent<engine::Collider>(), nullptr);
    // The same layer as the plain pieces, so the end platform takes splats as well.
    EXPECT_EQ(config.platformEnd->layer, 9);
    EXPECT_NE(h.Content().cageTemplate->GetComponent<engine::BoxCollider>(), nullptr);
    // The caged character's first renderer is the character (it wears the skin), not the bubble.
    const engine::SceneObject& caged = *h.Content().cageUnitTemplate;
    const auto* first = caged.GetComponentInChildren<engine::MeshRenderer>(true);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(&first->Owner(), caged.GetComponent<CageUnit>()->bubble.Get());
    // Skins: 20 meshes and materials, each its own.
    ASSERT_EQ(config.skins.mesh.size(), 20u);
    ASSERT_EQ(config.skins.material.size(), 20u);
    // Collects addresses, so two skins that shared one mesh would leave fewer than 20 entries.
    std::set<const void*> distinct;
    for (const auto& m : config.skins.mesh)
        distinct.insert(m.get());
    EXPECT_EQ(distinct.size(), 20u);
    EXPECT_FALSE(config.levelConfig.themes.empty());
    EXPECT_FALSE(config.levelConfig.splatColors.empty());
}

// Builds a trap by hand instead of taking one from the content, so that the animator and its
// parameter are fully known.
TEST(TemplatesTest, ResetFireClearsTheTrapsFireParameter) {
    GameHarness h;
    engine::SceneObject& spike = engine::SceneObject::Create("spike");
    auto& animator = spike.AddComponent<engine::Animator>();
    // The parameter is declared before it is set, and set to true so that the reset has something
    // to clear.
    animator.AddParameter("fire", engine::AnimatorParameterType::Bool);
    animator.SetBool("fire", true);
    Trap& trap = spike.AddComponent<Trap>();
    // The trap and the animator are on the same object, which is how ResetFire reaches the
    // parameter.
    trap.ResetFire();
    EXPECT_FALSE(animator.GetBool("fire"));
    // Without an animator nothing happens.
    engine::SceneObject::Create("bare").AddComponent<Trap>().ResetFire();
}
