// Lifecycle order of components across scene loads, activation, creation and destruction.

#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A log shared by the recording components below, at file scope so that it outlives each test's
// engine. Shutting an engine down still fires OnDisable and OnDestroy, so lines can arrive after a
// test's last check; the next user of the log has to clear it before relying on its contents.
std::vector<std::string> calls;

// Records every hook as "<tag>:<hook>".
class Recorder : public Component {
public:
    // Copied along with the component when an object is cloned, so a clone reports under its
    // template's tag.
    std::string tag;
    explicit Recorder(std::string t = "") : tag(std::move(t)) {}
    void EarlySetUp() override { Record(":early"); }
    void SetUp() override { Record(":setup"); }
    void OnEnable() override { Record(":enable"); }
    void OnDisable() override { Record(":disable"); }
    void FixedStep() override { Record(":fixed"); }
    void FrameUpdate() override { Record(":update"); }
    void OnDestroy() override { Record(":destroy"); }

private:
    // Appending (rather than tag + hook) keeps GCC 12's false -Wrestrict quiet in release.
    void Record(const char* hook) {
        std::string line = tag;
        line.append(hook);
        calls.push_back(std::move(line));
    }
};

// Filters the log by suffix and keeps the order of the calls. The hook is passed with its colon:
// ":early" picks "a:early" and "c:early" out of a mixed log.
std::vector<std::string> Only(const std::string& hook) {
    std::vector<std::string> out;
    for (auto& c : calls) {
        if (c.ends_with(hook)) out.push_back(c);
    }
    return out;
}

// Gives the position of the first matching line. An absent call yields SIZE_MAX, which also
// compares greater than any real position.
size_t IndexOf(const std::string& call) {
    auto it = std::find(calls.begin(), calls.end(), call);
    return it == calls.end() ? SIZE_MAX : static_cast<size_t>(it - calls.begin());
}

class LifecycleTest : public ::testing::Test {
protected:
    // googletest builds a new fixture, and with it a new engine, for each test. The previous
    // fixture's engine logs its disable and destroy lines while it is torn down, after that test's
    // body, so the log is emptied here and not at the end of a test.
    void SetUp() override { calls.clear(); }
    testing_support::EngineHarness h;
};

// The parentless objects and their children are woken after the builder has returned, not while it
// runs: "hidden" gets its Recorder while still active, yet logs nothing because it is inactive by
// the time the waking starts.
TEST_F(LifecycleTest, SceneLoadRunsEveryEarlySetUpBeforeAnySetUp) {
    h.Engine().scenes.Register("Scene", 0, [] {
        auto& a = SceneObject::Create("a");
        a.AddComponent<Recorder>("a");
        auto& b = SceneObject::Create("b");
        b.AddComponent<Recorder>("b");
        auto& hidden = SceneObject::Create("hidden", &a.GetTransform());
        hidden.AddComponent<Recorder>("hidden");
        hidden.SetActive(false);
        auto& c = SceneObject::Create("c", &b.GetTransform());
        c.AddComponent<Recorder>("c");
    });
    // Building and waking (early set-up, then enable) happen inside this call; the set-ups wait
    // for the frame run next.
    h.Engine().scenes.LoadSceneImmediately("Scene");
    h.RunFrames(1);
    EXPECT_EQ(Only(":early"), (std::vector<std::string>{"a:early", "b:early", "c:early"}));
    // OnEnable follows each early set-up at once; set-ups come after the last early set-up.
    EXPECT_EQ(IndexOf("a:enable"), IndexOf("a:early") + 1);
    // The check above fixes c's early set-up as the last of the three, so a set-up that comes
    // after it comes after them all.
    size_t lastEarly = IndexOf("c:early");
    for (const char* s : {"a:setup", "b:setup", "c:setup"}) EXPECT_GT(IndexOf(s), lastEarly) << s;
    EXPECT_EQ(IndexOf("hidden:early"), SIZE_MAX);
    EXPECT_EQ(IndexOf("hidden:setup"), SIZE_MAX);

    calls.clear();
    // The first activation wakes the object inside the call, with the same early-then-enable pair
    // as a scene load. Its set-up is left for the next frame.
    h.Engine().Find("a")->FindChild("hidden")->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"hidden:early", "hidden:enable"}));
    calls.clear();
    h.RunFrames(1);
    ASSERT_FALSE(calls.empty());
    // The other recorders have been set up already and go on updating in this frame; the
    // newcomer's set-up must come ahead of all of that.
    EXPECT_EQ(calls.front(), "hidden:setup");
}

TEST_F(LifecycleTest, EarlySetUpRunsEvenWhenTheComponentStartsDisabledButSetUpWaitsForEnable) {
    auto& o = SceneObject::Create("o");
    // Set up by the frame that follows, so that later only "late" has a set-up outstanding.
    auto& r = o.AddComponent<Recorder>("r");
    h.RunFrames(1);
    calls.clear();
    r.SetEnabled(false);
    // The object is active, so adding the component wakes it before the call returns. Disabling it
    // on the next line is therefore too late to prevent early set-up and enable, but early enough
    // to hold back the set-up.
    auto& late = o.AddComponent<Recorder>("late");
    late.SetEnabled(false);
    // Two whole frames pass without a set-up, fixed step or update from either component, since
    // both are disabled; the expected list shows just the calls made outside the frames.
    h.RunFrames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"r:disable", "late:early", "late:enable",
                                               "late:disable"}));
    calls.clear();
    late.SetEnabled(true);
    h.RunFrames(1);
    EXPECT_EQ(calls.at(0), "late:enable");
    // The owed set-up comes in the first frame after enabling, ahead of that frame's fixed step or
    // update.
    EXPECT_EQ(calls.at(1), "late:setup");
}

// A component is told of a change only when its effective state flips, that is, when its own flag
// and the active flags of its object and of the ancestors together give a new answer. Calls go
// from parent to child, and siblings in order.
TEST_F(LifecycleTest, ActivationCallsExactlyTheComponentsThatChangeState) {
    // root
    //  ├─ a (active)
    //  │   └─ a1 (inactive itself)
    //  └─ b (active), with a disabled component
    auto& root = SceneObject::Create("root");
    root.AddComponent<Recorder>("root");
    auto& a = SceneObject::Create("a", &root.GetTransform());
    a.AddComponent<Recorder>("a");
    auto& a1 = SceneObject::Create("a1", &a.GetTransform());
    // Switched off before the Recorder is added, so the component has not woken when the cases
    // start. That is why its early set-up turns up later, when "a" is activated.
    a1.SetActive(false);
    a1.AddComponent<Recorder>("a1");
    auto& b = SceneObject::Create("b", &root.GetTransform());
    b.AddComponent<Recorder>("b");
    // Stays disabled throughout, so its tag must not appear in any expected list, even when b
    // itself changes state.
    b.AddComponent<Recorder>("bOff").SetEnabled(false);
    h.RunFrames(1);

    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> expected;
    };
    // The cases act on one hierarchy in turn, each starting from the state the one before left.
    // For instance, reactivating the root leaves "a" silent because an earlier case switched "a"
    // off under the inactive root. Reordering or removing a case changes what the later ones
    // should expect.
    std::vector<Case> cases = {
        {"deactivate the root", [&] { root.SetActive(false); },
         {"root:disable", "a:disable", "b:disable"}},
        {"deactivate again: nothing", [&] { root.SetActive(false); }, {}},
        {"deactivate a child under an inactive root: nothing", [&] { a.SetActive(false); }, {}},
        {"reactivate the root: b only (a is off itself)", [&] { root.SetActive(true); },
         {"root:enable", "b:enable"}},
        {"activate a1 under inactive a: nothing yet", [&] { a1.SetActive(true); }, {}},
        {"activate a: a wakes and a1 wakes for the first time",
         [&] { a.SetActive(true); },
         {"a:enable", "a1:early", "a1:enable"}},
        {"reparent b under a1 (both active): nothing", [&] { b.GetTransform().SetParent(&a1.GetTransform()); },
         {}},
        {"deactivate a: a, a1 and the re-parented b", [&] { a.SetActive(false); },
         {"a:disable", "a1:disable", "b:disable"}},
    };
    for (auto& c : cases) {
        calls.clear();
        c.act();
        EXPECT_EQ(calls, c.expected) << c.what;
    }
}

// An insertion-ordered set kept by its members' OnEnable/OnDisable.
struct OrderedSet {
    std::vector<const Component*> items;
    void Add(const Component* c) {
        // Adding a member twice keeps its first place. Only a removal followed by an addition
        // moves it to the end.
        if (std::find(items.begin(), items.end(), c) == items.end()) items.push_back(c);
    }
    void Remove(const Component* c) { std::erase(items, c); }
};

class Member : public Component {
public:
    // Must be set before the component wakes, because the hooks use it without a null check.
    OrderedSet* set = nullptr;
    void OnEnable() override { set->Add(this); }
    void OnDisable() override { set->Remove(this); }
};

TEST_F(LifecycleTest, ReactivatedMemberMovesToTheEndOfAnInsertionOrderedSet) {
    // Outlives the engine, whose shutdown still disables the members.
    static OrderedSet set;
    // The set is static, so it keeps its contents if the test is run again in the same process.
    set.items.clear();
    std::vector<Member*> m;
    for (int i = 0; i < 3; ++i) {
        // Configure before waking, as a template builder does.
        ConstructionScope scope;
        // Puts one 'm' in front of the number, giving "m0", "m1" and "m2".
        auto& o = SceneObject::Create(std::to_string(i).insert(0, 1, 'm'));
        auto& member = o.AddComponent<Member>();
        // Still in time, because the construction scope holds back OnEnable until it closes at the
        // end of the loop body. Without the scope, AddComponent would wake the member while its
        // set was null.
        member.set = &set;
        m.push_back(&member);
    }
    ASSERT_EQ(set.items, (std::vector<const Component*>{m[0], m[1], m[2]}));
    m[0]->Owner().SetActive(false);
    EXPECT_EQ(set.items, (std::vector<const Component*>{m[1], m[2]}));
    // Disabling removed m0 and enabling appends it again: m0 m1 m2 becomes m1 m2, then m1 m2 m0.
    m[0]->Owner().SetActive(true);
    EXPECT_EQ(set.items, (std::vector<const Component*>{m[1], m[2], m[0]}));
    // Destruction is queued, so the frame below has to run before m1's OnDisable takes it out and
    // leaves m2 m0.
    h.Engine().Destroy(m[1]->Owner());
    h.RunFrames(1);
    EXPECT_EQ(set.items, (std::vector<const Component*>{m[2], m[0]}));
}

TEST_F(LifecycleTest, RuntimeCreationWakesInsideTheCallAndSetsUpBeforeFirstUpdate) {
    Prefab prefab("thing", [](Transform* parent) -> SceneObject& {
        auto& o = SceneObject::Create("thing", parent);
        o.AddComponent<Recorder>("thing");
        auto& child = SceneObject::Create("child", &o.GetTransform());
        child.AddComponent<Recorder>("child");
        return o;
    });
    h.RunFrames(1);
    calls.clear();
    // Runs the builder and wakes the result before returning, one object at a time: the parent's
    // early set-up and enable come before the child's.
    auto& made = h.Engine().Instantiate(prefab);
    EXPECT_EQ(calls, (std::vector<std::string>{"thing:early", "thing:enable", "child:early",
                                               "child:enable"}));
    calls.clear();
    // A frame of 0.02 s holds one fixed step, so the three phases show up in order: set-ups, fixed
    // steps, updates. Each phase goes through both objects before the next begins.
    h.RunFrames(1, 0.02);
    EXPECT_EQ(calls, (std::vector<std::string>{"thing:setup", "child:setup", "thing:fixed",
                                               "child:fixed", "thing:update", "child:update"}));
    EXPECT_EQ(made.name, "thing");
}

// Creates a Recorder during its own frame update; the new one must not update in that frame.
class Spawner : public Component {
public:
    // Without this latch a new object would be spawned in every frame, and the second frame's log
    // would hold more than the one set-up and update.
    bool done = false;
    void FrameUpdate() override {
        if (done) return;
        done = true;
        SceneObject::Create("spawned").AddComponent<Recorder>("spawned");
    }
};

TEST_F(LifecycleTest, ObjectCreatedDuringUpdatesSetsUpNextFrameBeforeUpdating) {
    SceneObject::Create("spawner").AddComponent<Spawner>();
    // The spawned object wakes at once, in the middle of the update phase, but gets neither set-up
    // nor update in this frame. The spawner has no Recorder, so the log shows nothing else.
    h.RunFrames(1, 0.02);
    EXPECT_EQ(calls, (std::vector<std::string>{"spawned:early", "spawned:enable"}));
    calls.clear();
    h.RunFrames(1, 0.01);  // no fixed step in this frame
    EXPECT_EQ(calls, (std::vector<std::string>{"spawned:setup", "spawned:update"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrameAndDisablesBeforeDestroying) {
    auto& parent = SceneObject::Create("parent");
    parent.AddComponent<Recorder>("parent");
    auto& child = SceneObject::Create("child", &parent.GetTransform());
    child.AddComponent<Recorder>("child");
    h.RunFrames(1, 0.02);
    // Handles rather than the plain references, because they can still be asked about an object
    // once it is gone. The references dangle after the frame that frees the objects.
    Ref<SceneObject> parentRef(&parent), childRef(&child);
    calls.clear();
    // Marks the tree and queues it. Until the end of the next frame it stays alive and goes on
    // updating, which is why the log below begins with two updates.
    h.Engine().Destroy(parent);
    EXPECT_TRUE(parentRef.Alive());
    EXPECT_TRUE(parent.IsBeingDestroyed());
    h.RunFrames(1, 0.01);
    // The whole tree is disabled before any part of it is destroyed, so an OnDestroy may count on
    // its relatives being disabled already. At 0.01 s the frame has no fixed step to log.
    EXPECT_EQ(calls, (std::vector<std::string>{"parent:update", "child:update", "parent:disable",
                                               "child:disable", "parent:destroy",
                                               "child:destroy"}));
    EXPECT_FALSE(parentRef.Alive());
    EXPECT_FALSE(childRef.Alive());
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    auto& o = SceneObject::Create("o");
    Ref<SceneObject> ref(&o);
    h.Engine().Destroy(o, 0.5);
    Time::SetTimeScale(0.5f);  // 0.5 s of game time takes 1 s of frames
    h.RunFrames(49, 0.02);     // 0.49 s of game time
    EXPECT_TRUE(ref.Alive());
    h.RunFrames(1, 0.02);
    // The clock stands at about 0.50 s after the 50th frame and 0.51 s after this one. Nothing is
    // checked on the boundary itself, where rounding or the order of work within a frame could
    // decide the answer.
    h.RunFrames(1, 0.02);
    EXPECT_FALSE(ref.Alive());
}

TEST_F(LifecycleTest, DestroyingAComponentOnlyRemovesThatComponent) {
    auto& o = SceneObject::Create("o");
    auto& a = o.AddComponent<Recorder>("a");
    o.AddComponent<Recorder>("b");
    h.RunFrames(1, 0.02);
    calls.clear();
    Ref<Component> ref(&a);
    // Queued as an object's destruction is: "a" still updates once before it is disabled and
    // destroyed. "b" logs its update and nothing more.
    h.Engine().Destroy(a);
    h.RunFrames(1, 0.01);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:update", "b:update", "a:disable", "a:destroy"}));
    EXPECT_FALSE(ref.Alive());
    // The Recorder "b" alone is counted; the object's Transform is not part of the number.
    EXPECT_EQ(o.ComponentCount(), 1u);
}

TEST_F(LifecycleTest, SceneLoadKeepsSurvivorsAndDestroysTheRest) {
    // Counts runs of the scene's builder, which tells when a load has really happened: 1 after the
    // immediate load, 2 after the queued one, 3 after the asynchronous one.
    int builds = 0;
    h.Engine().scenes.Register("SampleScene", 0, [&] {
        ++builds;
        SceneObject::Create("level").AddComponent<Recorder>("level");
    });
    h.Engine().scenes.LoadSceneImmediately("SampleScene");
    auto& manager = SceneObject::Create("manager");
    manager.AddComponent<Recorder>("manager");
    auto& child = SceneObject::Create("managerChild", &manager.GetTransform());
    // Marking the parent is enough for its child to survive as well.
    manager.MarkSurviveSceneLoads();
    h.RunFrames(1);
    Ref<SceneObject> managerRef(&manager), childRef(&child);
    // The reloaded scene makes another object named "level", so a handle to the first is needed to
    // tell the old one from the new.
    Ref<SceneObject> levelRef(h.Engine().Find("level"));

    calls.clear();
    h.Engine().scenes.LoadScene("SampleScene");  // at the end of this frame
    h.RunFrames(1);
    EXPECT_EQ(builds, 2);
    EXPECT_TRUE(managerRef.Alive());
    EXPECT_TRUE(childRef.Alive());
    EXPECT_FALSE(levelRef.Alive());
    EXPECT_NE(IndexOf("level:destroy"), SIZE_MAX);
    // Survivors are not switched off and on again around a load; they see no hook from it at all.
    EXPECT_EQ(IndexOf("manager:disable"), SIZE_MAX);
    EXPECT_NE(h.Engine().Find("level"), nullptr);

    // By index: asynchronous, completes on a later frame.
    h.Engine().scenes.LoadSceneAsync(0);
    // One frame after the request the builder has still not run; the second frame runs it.
    h.RunFrames(1);
    EXPECT_EQ(builds, 2);
    h.RunFrames(1);
    EXPECT_EQ(builds, 3);
    EXPECT_EQ(h.Engine().scenes.ActiveSceneName(), "SampleScene");
}

// Loads "Scene" at once, the first time it is enabled or disabled (as chosen): every root
// goes, the objects whose callbacks are running among them.
class LoadsScene : public Component {
public:
    // Picks the hook that triggers the load. It has to be set before OnEnable runs to have an
    // effect there, and with the default the load comes from OnDisable.
    bool onEnable = false;
    bool done = false;
    void OnEnable() override {
        if (onEnable) Load();
    }
    void OnDisable() override {
        if (!onEnable) Load();
    }

private:
    void Load() {
        if (done) return;
        // Latched before the load, because the load can take down this very object and reach its
        // OnDisable again while Load is still running. No member is touched after the load
        // returns.
        done = true;
        Engine::Current().scenes.LoadSceneImmediately("Scene");
    }
};

TEST(SceneLoadInsideCallbacks, FinishesTheWorkThatWasRunning) {
    // level ─ a (loader, recorder) ─ b;  level ─ c
    auto buildLevel = [](bool loadOnEnable) {
        auto& level = SceneObject::Create("level");
        auto& a = SceneObject::Create("a", &level.GetTransform());
        // The loader comes before the Recorder on the same object, so its hook runs while a's own
        // line is still unlogged. The flag is set after AddComponent, which works for true only
        // inside a scene's builder, where waking waits; built directly, the loader has been
        // enabled by then with the flag still false.
        a.AddComponent<LoadsScene>().onEnable = loadOnEnable;
        a.AddComponent<Recorder>("a");
        SceneObject::Create("b", &a.GetTransform()).AddComponent<Recorder>("b");
        SceneObject::Create("c", &level.GetTransform()).AddComponent<Recorder>("c");
        return &level;
    };
    struct Case {
        const char* what;
        std::function<void(testing_support::EngineHarness&)> act;
        std::vector<std::string> expected;
        // Larger than 1 only where two nested loads each build the scene.
        size_t objectsLeft = 1;  // the fresh scene's object
    };
    // In each case the load happens inside a callback of work already under way. The nested load
    // must complete the destruction that it interrupts, and the outer work, once resumed, must
    // neither repeat a callback nor touch what is gone.
    const std::vector<Case> cases = {
        {"from a destruction's OnDisable: the inner destruction runs every callback left, once",
         [&](testing_support::EngineHarness& h) {
             SceneObject* level = buildLevel(false);
             h.RunFrames(1);
             calls.clear();
             // At the end of the frame the loader's OnDisable starts the nested load, which
             // destroys the rest of the level and builds "fresh". The destruction that was
             // interrupted then has nothing left to call.
             h.Engine().Destroy(*level);
             h.RunFrames(1, 0.01);
         },
         {"a:disable", "b:disable", "c:disable", "a:destroy", "b:destroy", "c:destroy",
          "fresh:early", "fresh:enable"}},
        {"from an OnEnable while a scene wakes: what had not woken yet never does",
         [&](testing_support::EngineHarness& h) {
             // Being built by a scene, the level wakes after the builder returns, and a's loader
             // is enabled before either a's Recorder or the objects b and c. The load therefore
             // removes them unwoken, and unwoken components get no disable or destroy call either.
             h.Engine().scenes.Register("First", 1, [&] { buildLevel(true); });
             calls.clear();
             h.Engine().scenes.LoadSceneImmediately("First");
         },
         {"fresh:early", "fresh:enable"}},
        {"from a scene load's destruction of one root: the other roots go in the inner load",
         [&](testing_support::EngineHarness& h) {
             buildLevel(false);
             SceneObject::Create("other").AddComponent<Recorder>("other");
             h.RunFrames(1);
             calls.clear();
             h.Engine().scenes.LoadSceneImmediately("Scene");
         },
         {"a:disable", "b:disable", "c:disable", "a:destroy", "b:destroy", "c:destroy",
          "other:disable", "other:destroy", "fresh:early", "fresh:enable", "fresh:early",
          "fresh:enable"},
         2},  // each load built its scene; the outer one had gathered its roots before
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::EngineHarness h;
        h.Engine().scenes.Register("Scene", 0, [] {
            SceneObject::Create("fresh").AddComponent<Recorder>("fresh");
        });
        // Each act empties the log just before the step under test, which also drops what the
        // shutdown of the previous case's engine wrote.
        c.act(h);
        // Per-frame calls depend on how many frames an act runs and say nothing about the order of
        // waking and destruction.
        std::erase_if(calls, [](const std::string& call) {
            return call.ends_with(":fixed") || call.ends_with(":update");
        });
        EXPECT_EQ(calls, c.expected);
        EXPECT_EQ(h.Engine().Find("level"), nullptr);
        EXPECT_EQ(h.Engine().ObjectCount(), c.objectsLeft);
    }
}

// Records when it is freed (its object's destructor runs).
class Freed : public Component {
public:
    std::string tag;
    explicit Freed(std::string t = "") : tag(std::move(t)) {}
    // Shows when memory is released, which is later than OnDestroy and can go in a different
    // order.
    ~Freed() override { calls.push_back(tag + ":freed"); }
};

// Runs what it is given in its OnDisable and OnDestroy.
class Meddler : public Component {
public:
    std::function<void()> onDisable;
    std::function<void()> onDestroy;
    void OnDisable() override {
        // Either callback may be left empty, and calling an empty std::function throws.
        if (onDisable) onDisable();
    }
    void OnDestroy() override {
        if (onDestroy) onDestroy();
    }
};

TEST(DestructionCallbacks, ThatChangeTheHierarchyHaveTheHierarchyFreedAsItIsThen) {
    // level ─ a (meddler) ─ b;  level ─ c;  and a root "kept" that is not destroyed. Each
    // object records when it is freed.
    struct Scene {
        SceneObject* level;
        SceneObject* a;
        SceneObject* b;
        SceneObject* c;
        SceneObject* kept;
        Meddler* meddler;
    };
    struct Case {
        const char* what;
        // Installs the meddler's callback after the first frame, so the hierarchy is complete and
        // set up before anything meddles with it.
        std::function<void(Scene&)> arm;
        std::vector<std::string> freed;
        std::vector<std::string> left;  // what still lives under "kept"
    };
    // Freeing walks the children from last to first and frees each after its own children. With
    // level's children a, c and b below a, that gives c, b, a, level. The cases show that the walk
    // uses the hierarchy left by the callbacks: with c moved to index 0 the children are c, a, and
    // the order becomes b, a, c, level.
    const std::vector<Case> cases = {
        {"nothing changes: children last to first, each after everything below it",
         [](Scene&) {},
         {"c:freed", "b:freed", "a:freed", "level:freed"},
         {}},
        {"a destroy callback moves a child out to a live root: it lives on",
         [](Scene& s) {
             // Captures the loop's Scene by reference. It runs while the level is destroyed, when
             // that Scene is still in scope.
             s.meddler->onDestroy = [&s] {
                 s.b->GetTransform().SetParent(&s.kept->GetTransform());
             };
         },
         {"c:freed", "a:freed", "level:freed"},
         {"b"}},
        {"a disable callback makes a child under a dying object: it goes too",
         [](Scene& s) {
             s.meddler->onDisable = [&s] {
                 // "late" is made during the disable pass, below an object already being
                 // destroyed. It is freed just before its parent c, as a child that had been there
                 // from the start would be.
                 SceneObject::Create("late", &s.c->GetTransform()).AddComponent<Freed>("late");
             };
         },
         {"late:freed", "c:freed", "b:freed", "a:freed", "level:freed"},
         {}},
        {"a destroy callback reorders the level's children",
         [](Scene& s) { s.meddler->onDestroy = [&s] { s.c->GetTransform().SetSiblingIndex(0); }; },
         {"b:freed", "a:freed", "c:freed", "level:freed"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::EngineHarness h;
        Scene s;
        s.level = &SceneObject::Create("level");
        s.a = &SceneObject::Create("a", &s.level->GetTransform());
        s.b = &SceneObject::Create("b", &s.a->GetTransform());
        s.c = &SceneObject::Create("c", &s.level->GetTransform());
        s.kept = &SceneObject::Create("kept");
        for (SceneObject* o : {s.level, s.a, s.b, s.c}) o->AddComponent<Freed>(o->name);
        s.meddler = &s.a->AddComponent<Meddler>();
        h.RunFrames(1);
        c.arm(s);
        const Ref<SceneObject> levelRef(s.level);
        calls.clear();
        h.Engine().Destroy(*s.level);
        h.RunFrames(1);
        EXPECT_FALSE(levelRef.Alive());
        EXPECT_EQ(calls, c.freed);
        std::vector<std::string> left;
        for (const Transform* t : s.kept->GetTransform().Children())
            left.push_back(t->Owner().name);
        EXPECT_EQ(left, c.left);
        // The 1 is "kept" itself; an object that escaped the destruction adds one more.
        EXPECT_EQ(h.Engine().ObjectCount(), 1 + c.left.size());
        EXPECT_EQ(h.Engine().RootObjects(), std::vector<SceneObject*>{s.kept});
        calls.clear();
    }
    // Each case's engine shuts down at the end of its iteration, after the clear inside the loop,
    // and may free objects that lived on, such as b under "kept".
    calls.clear();
}

TEST_F(LifecycleTest, UnknownScenesAreLoggedAndIgnored) {
    h.Engine().scenes.LoadScene("Nowhere");
    h.Engine().scenes.LoadSceneAsync(7);
    // Two frames, since an asynchronous load is not carried out until the second.
    h.RunFrames(2);
    EXPECT_TRUE(h.Log().Contains("no scene named 'Nowhere'"));
    EXPECT_TRUE(h.Log().Contains("no scene with build index 7"));
}

// A component holding a handle to a child of its own object, remapped when cloned.
class Holder : public Component {
public:
    Ref<SceneObject> part;
    Ref<SceneObject> outside;
    int value = 0;
    // Called when an object is cloned. The component's copy starts out with the template's
    // handles: the map redirects "part", which was cloned too, and leaves "outside" alone because
    // it has no entry for it. The plain value needs no work here.
    void RemapReferences(const CloneMap& map) override {
        map.Remap(part);
        map.Remap(outside);
    }
};

TEST_F(LifecycleTest, CloningALiveInactiveTemplateCopiesComponentsAndRemapsInnerHandles) {
    auto& outside = SceneObject::Create("outside");
    auto& tmpl = SceneObject::Create("template");
    tmpl.layer = 9;
    auto& part = SceneObject::Create("part", &tmpl.GetTransform());
    part.GetTransform().SetLocalPosition({1, 2, 3});
    auto& holder = tmpl.AddComponent<Holder>();
    holder.part = &part;
    holder.outside = &outside;
    holder.value = 42;
    tmpl.AddComponent<Recorder>("tmpl");
    tmpl.SetActive(false);
    // The template was active when its Recorder was added, so it has already logged a wake and a
    // disable.
    calls.clear();

    auto& copy = h.Engine().Instantiate(tmpl);
    EXPECT_TRUE(calls.empty()) << "an inactive copy does not wake";
    copy.SetActive(true);
    // The template had woken before it was copied, yet the copy gets an early set-up of its own:
    // having woken is not carried over. The tag is, hence "tmpl".
    EXPECT_EQ(calls, (std::vector<std::string>{"tmpl:early", "tmpl:enable"}));
    auto* copied = copy.GetComponent<Holder>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->value, 42);
    EXPECT_EQ(copy.layer, 9);
    EXPECT_EQ(copied->part.Get(), copy.FindChild("part"));
    EXPECT_NE(copied->part.Get(), &part);
    EXPECT_EQ(copied->outside.Get(), &outside);
    EXPECT_EQ(copy.FindChild("part")->GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
}

TEST_F(LifecycleTest, ACloneMapsOnlyWhatItCopied) {
    // The engine keeps its clone map between clones: what one clone copied must not answer
    // for the next.
    auto& first = SceneObject::Create("first");
    auto& part = SceneObject::Create("part", &first.GetTransform());
    first.AddComponent<Holder>().part = &part;
    first.SetActive(false);
    auto& second = SceneObject::Create("second");
    second.AddComponent<Holder>().outside = &part;  // outside the second template
    second.SetActive(false);

    // The order matters: the first clone enters "part" in the map, and the second template's
    // "outside" handle names that same object. An entry left over would turn it into the first
    // copy's part.
    auto& firstCopy = h.Engine().Instantiate(first);
    auto& secondCopy = h.Engine().Instantiate(second);
    EXPECT_EQ(firstCopy.GetComponent<Holder>()->part.Get(), firstCopy.FindChild("part"));
    EXPECT_EQ(secondCopy.GetComponent<Holder>()->outside.Get(), &part)
        << "the first clone's copy of the part is not the second clone's business";
}

// Handles of every kind to one target, each remapped on cloning: the general one through
// what the map learns at run time, the typed ones through what their type tells.
class Pointer : public Component {
public:
    Ref<Object> any;
    Ref<SceneObject> object;
    Ref<Component> component;
    Ref<Transform> transform;
    Component* raw = nullptr;
    void RemapReferences(const CloneMap& map) override {
        map.Remap(any);
        map.Remap(object);
        map.Remap(component);
        map.Remap(transform);
        // Handles are remapped in place, but a raw pointer is passed by value, so the result has
        // to be stored.
        raw = map.Remap(raw);
    }
    // A target that is not of a handle's kind leaves that handle null. The test runs the same
    // casts on the expected object, so the null handles are compared as well.
    void Aim(Object* target) {
        any = target;
        object = dynamic_cast<SceneObject*>(target);
        component = dynamic_cast<Component*>(target);
        transform = dynamic_cast<Transform*>(target);
        raw = dynamic_cast<Component*>(target);
    }
};

class Tag : public Component {
public:
    // Tells tags on one object apart, so a handle that lands on the wrong sibling component is
    // noticed.
    int id = 0;
};

// Cannot be copied: a clone leaves it out.
class Pinned : public Component {
public:
    Pinned() = default;
    Pinned(const Pinned&) = delete;
};

TEST(CloneMap, RemapsEachKindOfReferenceIntoTheCopyAndLeavesTheRestAlone) {
    // "group" holds the template and a neighbour; the template "tmpl" has, in order, a pinned
    // component, tags 1 and 2 (2 queued for destruction), tag 3 and the pointer; its children
    // are "a" (with "a/b/c/d" below) and "e" (tags 4 and 5).
    struct Built {
        SceneObject* group;
        SceneObject* neighbour;
        SceneObject* tmpl;
        SceneObject* deep;
        SceneObject* e;
        std::vector<Tag*> tags;  // by id - 1
        Pinned* pinned;
    };
    // Pinned goes first on purpose: a clone leaves it out, so components after it sit at other
    // positions in the copy than in the template, and matching them by plain index would go wrong.
    // The tag queued for destruction has the same effect on tag 3.
    auto build = [](Built& b) {
        b.group = &SceneObject::Create("group");
        b.neighbour = &SceneObject::Create("neighbour", &b.group->GetTransform());
        b.tmpl = &SceneObject::Create("tmpl", &b.group->GetTransform());
        b.pinned = &b.tmpl->AddComponent<Pinned>();
        for (int i = 0; i < 3; ++i) b.tags.push_back(&b.tmpl->AddComponent<Tag>());
        b.tmpl->AddComponent<Pointer>();
        Transform* at = &SceneObject::Create("a", &b.tmpl->GetTransform()).GetTransform();
        // Moves down one level per name, so "at" ends on d's transform, four levels below the
        // template.
        for (const char* name : {"b", "c", "d"}) at = &SceneObject::Create(name, at).GetTransform();
        b.deep = &at->Owner();
        b.e = &SceneObject::Create("e", &b.tmpl->GetTransform());
        for (int i = 0; i < 2; ++i) b.tags.push_back(&b.e->AddComponent<Tag>());
        // Ids follow the order of the vector: tags[0] to tags[2] on the template get 1 to 3,
        // tags[3] and tags[4] on "e" get 4 and 5.
        for (size_t i = 0; i < b.tags.size(); ++i) b.tags[i]->id = static_cast<int>(i) + 1;
        b.tmpl->SetActive(false);
    };
    // Null when the object has no such tag, which the test then reports through its check that the
    // wanted object is not null.
    auto tagOf = [](SceneObject& o, int id) -> Object* {
        for (Tag* t : o.GetComponents<Tag>()) {
            if (t->id == id) return t;
        }
        return nullptr;
    };
    struct Case {
        const char* what;
        std::function<Object*(Built&)> target;
        // The copy the handles must name afterwards; null: the target itself.
        std::function<Object*(SceneObject& copy)> expected;
    };
    const std::vector<Case> cases = {
        {"the root", [](Built& b) { return b.tmpl; }, [](SceneObject& c) { return &c; }},
        {"the root's transform", [](Built& b) { return &b.tmpl->GetTransform(); },
         [](SceneObject& c) { return &c.GetTransform(); }},
        {"an object four levels down", [](Built& b) { return b.deep; },
         [](SceneObject& c) { return c.FindChild("a/b/c/d"); }},
        {"a transform four levels down", [](Built& b) { return &b.deep->GetTransform(); },
         [](SceneObject& c) { return &c.FindChild("a/b/c/d")->GetTransform(); }},
        {"a component after one that was not copied", [](Built& b) { return b.tags[0]; },
         [&](SceneObject& c) { return tagOf(c, 1); }},
        {"a component after one queued for destruction", [](Built& b) { return b.tags[2]; },
         [&](SceneObject& c) { return tagOf(c, 3); }},
        {"a child's second component", [](Built& b) { return b.tags[4]; },
         [&](SceneObject& c) { return tagOf(*c.FindChild("e"), 5); }},
        {"the pointer itself", [](Built& b) { return b.tmpl->GetComponent<Pointer>(); },
         [](SceneObject& c) { return c.GetComponent<Pointer>(); }},
        {"a component that could not be copied", [](Built& b) { return b.pinned; }, nullptr},
        {"a component queued for destruction", [](Built& b) { return b.tags[1]; }, nullptr},
        {"the template's parent", [](Built& b) { return b.group; }, nullptr},
        {"the template's sibling", [](Built& b) { return b.neighbour; }, nullptr},
        {"the sibling's transform", [](Built& b) { return &b.neighbour->GetTransform(); },
         nullptr},
        {"an unrelated root", [](Built&) { return &SceneObject::Create("elsewhere"); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::EngineHarness h;
        Built b;
        build(b);
        // Queued but not carried out, since no frame runs in this test: the tag is still on the
        // template while it is being cloned.
        h.Engine().Destroy(*b.tags[1]);
        Object* target = c.target(b);
        b.tmpl->GetComponent<Pointer>()->Aim(target);
        // Copied elsewhere (a root) and again under the template's own parent.
        for (Transform* parent : {static_cast<Transform*>(nullptr), &b.group->GetTransform()}) {
            SceneObject& copy = h.Engine().Instantiate(*b.tmpl, parent);
            Object* want = c.expected ? c.expected(copy) : target;
            ASSERT_NE(want, nullptr);
            if (c.expected) {
                // Guards the test itself: a lookup that returned the original would let handles
                // that were not remapped pass.
                EXPECT_NE(want, target);
            }
            const Pointer* p = copy.GetComponent<Pointer>();
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->any.Get(), want);
            EXPECT_EQ(p->object.Get(), dynamic_cast<SceneObject*>(want));
            EXPECT_EQ(p->component.Get(), dynamic_cast<Component*>(want));
            EXPECT_EQ(p->transform.Get(), dynamic_cast<Transform*>(want));
            EXPECT_EQ(p->raw, dynamic_cast<Component*>(want));
        }
        // Pinned sits on the template in every case, so cloning it logs this message whatever the
        // target was.
        EXPECT_TRUE(h.Log().Contains("cannot be copied"));
    }
}

TEST_F(LifecycleTest, ACopyOfACopyRemapsIntoTheNewestCopy) {
    // The first copy's handles name its own parts; cloning that copy must map them again.
    auto& tmpl = SceneObject::Create("tmpl");
    auto& mid = SceneObject::Create("mid", &tmpl.GetTransform());
    auto& part = SceneObject::Create("part", &mid.GetTransform());
    tmpl.AddComponent<Holder>().part = &part;
    tmpl.SetActive(false);
    auto& first = h.Engine().Instantiate(tmpl);
    // At this point the first copy's handle names the first copy's own part, so the map has to be
    // keyed by the object being cloned and not by the original template.
    auto& second = h.Engine().Instantiate(first);
    EXPECT_EQ(first.GetComponent<Holder>()->part.Get(), first.FindChild("mid/part"));
    EXPECT_EQ(second.GetComponent<Holder>()->part.Get(), second.FindChild("mid/part"));
    EXPECT_EQ(tmpl.GetComponent<Holder>()->part.Get(), &part);
}

TEST(RootObjects, AreTheLiveObjectsWithoutAParentInCreationOrder) {
    // Each case acts on objects "o0".."o5" (o1 under o0, o3 under o2) and may make more; the
    // engine's roots must then be what a scan of every object made finds.
    struct World {
        // Declared ahead of the handles, so the engine exists before the first of them and is
        // destroyed after the last.
        testing_support::EngineHarness h;
        std::vector<Ref<SceneObject>> made;
        SceneObject& Make(const std::string& name, SceneObject* parent = nullptr) {
            SceneObject& o = SceneObject::Create(name, parent ? &parent->GetTransform() : nullptr);
            made.emplace_back(&o);
            return o;
        }
        // The index is the order of creation. It must name an object that is still alive, as the
        // handle is dereferenced unchecked.
        SceneObject& At(size_t i) { return *made[i].Get(); }
        // Works out the expected roots without asking the engine for its list: it goes through the
        // objects in creation order and skips those that are dead or have a parent.
        std::vector<SceneObject*> Scanned() {
            std::vector<SceneObject*> out;
            for (const Ref<SceneObject>& r : made) {
                if (SceneObject* o = r.Get(); o && !o->GetTransform().Parent()) out.push_back(o);
            }
            return out;
        }
    };
    struct Case {
        const char* what;
        std::function<void(World&)> act;
    };
    const std::vector<Case> cases = {
        {"as made", [](World&) {}},
        {"an older child becomes a root",
         [](World& w) { w.At(1).GetTransform().SetParent(nullptr); }},
        {"an older child becomes a root, then a new one is made",
         [](World& w) {
             // o3 is older than "late", so although it became a root just now it must be listed
             // before it: o0, o2, o3, o4, o5, late.
             w.At(3).GetTransform().SetParent(nullptr, false);
             w.Make("late");
         }},
        {"a root goes under another",
         [](World& w) { w.At(4).GetTransform().SetParent(&w.At(5).GetTransform()); }},
        {"a root goes under another and comes back",
         [](World& w) {
             w.At(0).GetTransform().SetParent(&w.At(5).GetTransform());
             // Coming back must restore o0 to the front, its place by age, and not append it: o0,
             // o2, o4, o5.
             w.At(0).GetTransform().SetParent(nullptr);
         }},
        {"a root and a child are destroyed",
         [](World& w) {
             // Destroying o2 takes its child o3 along, and o1 is a child with a live parent. After
             // the frame o0, o4 and o5 remain.
             w.h.Engine().Destroy(w.At(2));
             w.h.Engine().Destroy(w.At(1));
             w.h.RunFrames(1);
         }},
        {"a child kept across loads leaves its parent",
         [](World& w) { w.At(3).MarkSurviveSceneLoads(); }},
        {"many roots go and the lists are compacted",
         [](World& w) {
             for (int i = 0; i < 300; ++i) w.Make("extra" + std::to_string(i));
             w.At(1).GetTransform().SetParent(nullptr);
             // The extras have indices 6 to 305, and the even ones, 150 in number, are destroyed.
             // Indexing stays valid throughout the loop because the objects live until the frame
             // that follows.
             for (size_t i = 6; i < w.made.size(); i += 2) w.h.Engine().Destroy(w.At(i));
             w.h.RunFrames(1);
             w.Make("after");
             // Index 7 is "extra1", one of the odd ones that survived.
             w.At(0).GetTransform().SetParent(&w.At(7).GetTransform());
         }},
        {"a scene load frees every root not kept",
         [](World& w) {
             w.At(5).MarkSurviveSceneLoads();
             // The builder goes through Make so that the new object is known to the scan too.
             // After the load, o5 and "fresh" are the roots.
             w.h.Engine().scenes.Register("Next", 0, [&w] { w.Make("fresh"); });
             w.h.Engine().scenes.LoadScene("Next");
             w.h.RunFrames(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        w.Make("o0");
        w.Make("o1", &w.At(0));
        w.Make("o2");
        w.Make("o3", &w.At(2));
        w.Make("o4");
        w.Make("o5");
        c.act(w);
        // Compared once straight after the act and again after another frame, since tidying the
        // lists must not change the answer.
        EXPECT_EQ(w.h.Engine().RootObjects(), w.Scanned());
        w.h.RunFrames(1);
        EXPECT_EQ(w.h.Engine().RootObjects(), w.Scanned()) << "after the frame's compaction";
    }
}

TEST(EngineShutdown, DisablesThenDestroysEveryObject) {
    calls.clear();
    {
        testing_support::EngineHarness h;
        SceneObject::Create("kept").AddComponent<Recorder>("kept");
        h.RunFrames(1);
        // Drops the wake, set-up and update lines, so the log holds just what the harness's
        // destruction at the end of this block adds.
        calls.clear();
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"kept:disable", "kept:destroy"}));
}

}  // namespace
