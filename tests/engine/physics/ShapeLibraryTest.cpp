// White-box: the hull library shares one hull per point set and scale, tells apart what
// differs in a single coordinate, and keeps a hull nobody holds for the next load to reuse.

#include "engine/physics/ShapeLibrary.h"
#include "tests/support/RingSector.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using engine::physics_detail::HullMemo;
using engine::physics_detail::HullShapes;
using engine::physics_detail::ShapeLibrary;

namespace {

using Points = std::vector<glm::vec3>;

struct HullCase {
    const char* name;
    glm::vec3 firstScale;
    std::function<Points(Points)> second;  // the second point set, from the first
    glm::vec3 secondScale;
    bool same;
};

TEST(ShapeLibraryTest, OneHullPerPointSetAndScale) {
    const Points ring = testing_support::RingSectorPoints();
    const std::vector<HullCase> cases = {
        {"SamePointsAndScale", {1, 1, 1}, [](Points p) { return p; }, {1, 1, 1}, true},
        {"ACopyOfThePoints", {2, 1, 2}, [](Points p) { return Points(p); }, {2, 1, 2}, true},
        {"OtherScale", {1, 1, 1}, [](Points p) { return p; }, {1, 2, 1}, false},
        {"OneCoordinateMoved", {1, 1, 1},
         [](Points p) {
             p.back().y += 0.001f;
             return p;
         },
         {1, 1, 1}, false},
        {"OnePointFewer", {1, 1, 1},
         [](Points p) {
             p.pop_back();
             return p;
         },
         {1, 1, 1}, false},
        {"ScaledPointsEqualTheScaledOnes", {2, 2, 2},
         [](Points p) {
             for (glm::vec3& v : p)
                 v *= 2.0f;
             return p;
         },
         {1, 1, 1}, true},
    };
    for (const HullCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeLibrary library;
        auto first = library.Hull(ring, c.firstScale);
        ASSERT_TRUE(first->collision);
        auto second = library.Hull(c.second(ring), c.secondScale);
        EXPECT_EQ(first == second, c.same);
        EXPECT_EQ(library.HullCount(), c.same ? 1u : 2u);
    }
}

TEST(ShapeLibraryTest, AHullNobodyHoldsIsKeptForTheNextLoad) {
    const Points ring = testing_support::RingSectorPoints();
    ShapeLibrary library;
    const HullShapes* made = library.Hull(ring, {1, 1, 1}).get();  // released at once
    EXPECT_EQ(library.HullCount(), 1u);
    EXPECT_EQ(library.Hull(ring, {1, 1, 1}).get(), made) << "the same hull, not a rebuilt one";
}

TEST(ShapeLibraryTest, UnusedHullsGoOnceOthersHaveLongBeenAskedFor) {
    const Points ring = testing_support::RingSectorPoints();
    ShapeLibrary library;
    auto held = library.Hull(ring, {1, 1, 1});
    library.Hull(ring, {3, 1, 3});  // nobody holds it
    // Many lookups of the held hull, then enough new hulls to sweep.
    for (uint64_t i = 0; i <= ShapeLibrary::kKeepLookups; ++i)
        library.Hull(ring, {1, 1, 1});
    std::vector<std::shared_ptr<const HullShapes>> fresh;
    for (int i = 0; i < 64; ++i)
        fresh.push_back(library.Hull(ring, {1, 1.0f + 0.01f * static_cast<float>(i + 1), 1}));
    EXPECT_EQ(library.HullCount(), 1u + fresh.size()) << "the unused one is gone";
    EXPECT_EQ(library.Hull(ring, {1, 1, 1}), held) << "the held one stays";
}

// Lookups by a mesh collider's points revision against lookups by the points alone.
struct RevisionCase {
    const char* name;
    uint64_t secondRevision;  // 0: a lookup by the points alone
    glm::vec3 secondScale;
    bool same;
};

TEST(ShapeLibraryTest, ARevisionNamesItsPointsAtEachScale) {
    const Points ring = testing_support::RingSectorPoints();
    const std::vector<RevisionCase> cases = {
        {"SameRevisionAndScale", 7, {1, 1, 1}, true},
        {"SameRevisionOtherScale", 7, {1, 2, 1}, false},
        {"OtherRevisionOfEqualPoints", 8, {1, 1, 1}, true},
        {"ThePointsAlone", 0, {1, 1, 1}, true},
    };
    for (const RevisionCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeLibrary library;
        auto first = library.Hull(ring, 7, {1, 1, 1});
        auto second = c.secondRevision ? library.Hull(ring, c.secondRevision, c.secondScale)
                                       : library.Hull(ring, c.secondScale);
        EXPECT_EQ(first == second, c.same);
        EXPECT_EQ(library.HullCount(), c.same ? 1u : 2u);
    }
}

TEST(ShapeLibraryTest, ARevisionLookupAfterItsHullWasSweptBuildsItAgain) {
    const Points ring = testing_support::RingSectorPoints();
    ShapeLibrary library;
    library.Hull(ring, 7, {3, 1, 3});  // nobody holds it
    for (uint64_t i = 0; i <= ShapeLibrary::kKeepLookups; ++i)
        library.Hull(ring, 8, {1, 1, 1});
    std::vector<std::shared_ptr<const HullShapes>> fresh;
    for (int i = 0; i < 64; ++i)
        fresh.push_back(library.Hull(ring, {1, 1.0f + 0.01f * static_cast<float>(i + 1), 1}));
    ASSERT_EQ(library.HullCount(), 1u + fresh.size()) << "the unused hull is gone";
    // The remembered lookup must not lead to the swept entry.
    auto again = library.Hull(ring, 7, {3, 1, 3});
    ASSERT_TRUE(again && again->collision);
    EXPECT_EQ(library.HullCount(), 2u + fresh.size());
}

// A memo shared by the copies of a mesh collider against the scale each copy asks for.
struct MemoCase {
    const char* name;
    glm::vec3 secondScale;
    bool same;  // the second copy gets the first one's hull
};

TEST(ShapeLibraryTest, AMemoAnswersOnlyForTheScaleItWasResolvedAt) {
    const Points ring = testing_support::RingSectorPoints();
    const std::vector<MemoCase> cases = {
        {"SameScale", {1, 1, 1}, true},
        {"OtherScale", {1, 2, 1}, false},
        {"Mirrored", {-1, 1, 1}, false},
    };
    for (const MemoCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeLibrary library;
        HullMemo memo;
        engine::ColliderGeometry g;
        g.kind = engine::ColliderGeometry::Kind::ConvexHull;
        g.points = &ring;
        g.pointsRevision = 7;
        g.scale = {1, 1, 1};
        g.hullMemo = &memo;
        const auto first = library.Build(g).hull;
        ASSERT_EQ(memo.hull, first);
        g.scale = c.secondScale;
        const auto second = library.Build(g).hull;
        EXPECT_EQ(first == second, c.same);
        // What the library itself gives for that scale, memo or not.
        EXPECT_EQ(second, library.Hull(ring, c.secondScale));
        EXPECT_EQ(memo.hull, second) << "the memo holds the last hull resolved";
    }
}

}  // namespace
