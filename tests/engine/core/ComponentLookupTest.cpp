// Component lookups by kind: exact kinds, bases, kinds a component is not, and a kind that sits
// at an offset inside its component (a second base), asked again and again so that remembered
// answers are checked as well as first ones.

#include "engine/core/Core.h"
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

using namespace engine;

namespace {

class Walker : public Component {};
class FastWalker : public Walker {};
class Other : public Component {};
// A second base puts a Listener at a non-zero offset inside the component.
struct Listener {
    virtual ~Listener() = default;
    int heard = 7;
};
class ListeningWalker : public Walker, public Listener {};

TEST(ComponentLookupTest, EveryKindFindsWhatIsOneOfIt) {
    testing_support::EngineHarness h;
    SceneObject& o = SceneObject::Create("o");
    Other& other = o.AddComponent<Other>();
    FastWalker& fast = o.AddComponent<FastWalker>();
    ListeningWalker& listening = o.AddComponent<ListeningWalker>();
    SceneObject& plain = SceneObject::Create("plain");
    Walker& walker = plain.AddComponent<Walker>();

    for (int round = 0; round < 3; ++round) {  // first answers, then remembered ones
        SCOPED_TRACE(round);
        EXPECT_EQ(o.GetComponent<Other>(), &other);
        EXPECT_EQ(o.GetComponent<Walker>(), &fast) << "the first that is a Walker";
        EXPECT_EQ(o.GetComponent<FastWalker>(), &fast);
        EXPECT_EQ(o.GetComponent<ListeningWalker>(), &listening);
        Listener* ear = o.GetComponent<Listener>();
        ASSERT_EQ(ear, static_cast<Listener*>(&listening));
        EXPECT_EQ(ear->heard, 7);
        EXPECT_EQ(o.GetComponents<Walker>(), (std::vector<Walker*>{&fast, &listening}));
        EXPECT_EQ(plain.GetComponent<Walker>(), &walker);
        EXPECT_EQ(plain.GetComponent<FastWalker>(), nullptr);
        EXPECT_EQ(plain.GetComponent<Listener>(), nullptr);
        EXPECT_EQ(plain.GetComponent<Other>(), nullptr);
    }
}

// More concrete kinds than a lookup remembers: every answer stays right as old ones are
// forgotten.
template <int N>
class Numbered : public Walker {};

TEST(ComponentLookupTest, ManyKindsInTurnStayRight) {
    testing_support::EngineHarness h;
    std::vector<SceneObject*> objects;
    std::vector<Component*> made;
    auto add = [&](auto tag) {
        using C = typename decltype(tag)::type;
        SceneObject& o = SceneObject::Create("o");
        made.push_back(&o.AddComponent<C>());
        objects.push_back(&o);
    };
    add(std::type_identity<Numbered<0>>{});
    add(std::type_identity<Numbered<1>>{});
    add(std::type_identity<Numbered<2>>{});
    add(std::type_identity<Numbered<3>>{});
    add(std::type_identity<Numbered<4>>{});
    add(std::type_identity<Numbered<5>>{});
    add(std::type_identity<Numbered<6>>{});
    add(std::type_identity<Numbered<7>>{});
    add(std::type_identity<Numbered<8>>{});
    add(std::type_identity<Numbered<9>>{});
    add(std::type_identity<Other>{});
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < objects.size(); ++i) {
            SCOPED_TRACE(i);
            const bool isWalker = i + 1 < objects.size();
            EXPECT_EQ(objects[i]->GetComponent<Walker>(),
                      isWalker ? static_cast<Walker*>(made[i]) : nullptr);
            EXPECT_EQ(objects[i]->GetComponent<Numbered<3>>() != nullptr, i == 3);
        }
    }
}

}  // namespace
