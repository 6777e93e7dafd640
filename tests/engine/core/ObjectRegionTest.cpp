// A cloned hierarchy lives in one region of object memory that goes back to the heap with the
// last of its blocks. The cases are the ones where a block outlives its hierarchy or leaves it
// early, or needs more than the usual alignment: a component destroyed alone, a child moved out
// that outlives the copy, a clone made while another clone wakes, a copy that survives a scene
// load, an over-aligned component, a clone of a copy. Each case checks that the objects keep
// their values while they live (under ASan, freed blocks are poisoned, so a use after free
// fails the run) and that no region outlives its last block. What a construction scope builds
// piece by piece (a prefab, a scene) shares the chunks of one stream instead; its cases are the
// same kinds of survivor, plus nesting, a clone inside a build and a block too big for a chunk.

#include "engine/core/Core.h"
#include "engine/core/ObjectRegion.h"
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
namespace memory = engine::object_memory;

namespace {

// A component with a handle into its own hierarchy (remapped on cloning) and a value that
// needs a heap block of its own.
class Piece : public Component {
public:
    int value = 0;
    std::string label;
    Ref<SceneObject> sibling;
    void RemapReferences(const CloneMap& map) override { map.Remap(sibling); }
};

class Marker : public Component {};

// Over-aligned: its blocks take padding before them, on the heap and in a region.
class alignas(64) Wide : public Component {
public:
    float lanes[16] = {};
};

bool AlignedTo64(const void* p) { return reinterpret_cast<uintptr_t>(p) % 64 == 0; }

// Clones `spawn` the first time it is enabled: a clone made from a clone's callbacks.
class SpawnOnEnable : public Component {
public:
    Ref<SceneObject> spawn;
    Ref<SceneObject> spawned;
    void OnEnable() override {
        if (SceneObject* s = spawn.Get(); s && !spawned)
            spawned = &Engine::Current().Instantiate(*s);
    }
};

// Every block of `root`'s hierarchy (objects, transforms, components) in one region, or not.
const void* RegionOfHierarchy(const SceneObject& root, bool& same) {
    const void* region = memory::RegionOf(&root);
    std::function<void(const SceneObject&)> visit = [&](const SceneObject& o) {
        same = same && memory::RegionOf(&o) == region &&
               memory::RegionOf(&o.GetTransform()) == region;
        for (size_t i = 0; i < o.ComponentCount(); ++i)
            same = same && memory::RegionOf(&o.GetComponentAt(i)) == region;
        for (const Transform* child : o.GetTransform().Children()) visit(child->Owner());
    };
    same = true;
    visit(root);
    return region;
}

// An inactive template: a root with a piece and three children with a piece and a marker each;
// every piece's sibling names the next child.
struct Fixture {
    testing_support::EngineHarness h;
    SceneObject* source = nullptr;

    Fixture() {
        source = &SceneObject::Create("platform");
        std::vector<SceneObject*> children;
        for (int i = 0; i < 3; ++i) {
            children.push_back(&SceneObject::Create("piece" + std::to_string(i),
                                                    &source->GetTransform()));
        }
        AddPiece(*source, 100, children[0]);
        for (size_t i = 0; i < 3; ++i) {
            AddPiece(*children[i], static_cast<int>(i), children[(i + 1) % 3]);
            children[i]->AddComponent<Marker>();
        }
        source->SetActive(false);
    }

    static void AddPiece(SceneObject& o, int value, SceneObject* sibling) {
        Piece& p = o.AddComponent<Piece>();
        p.value = value;
        p.label = "a label too long for the string's own buffer " + std::to_string(value);
        p.sibling = sibling;
    }

    SceneObject& Copy() {
        SceneObject& copy = h.Engine().Instantiate(*source);
        copy.SetActive(true);
        return copy;
    }

    // The piece of child `i` of `copy` holds the template's values, remapped into `copy`.
    static void ExpectPiece(SceneObject& copy, int i) {
        SceneObject* child = copy.FindChild("piece" + std::to_string(i));
        ASSERT_NE(child, nullptr);
        Piece* p = child->GetComponent<Piece>();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->value, i);
        EXPECT_EQ(p->label, "a label too long for the string's own buffer " + std::to_string(i));
        EXPECT_EQ(p->sibling.Get(), copy.FindChild("piece" + std::to_string((i + 1) % 3)));
    }

    void DestroyAndRun(SceneObject& o) {
        h.Engine().Destroy(o);
        h.RunFrames(1);
    }
};

TEST(ObjectRegionTest, ARegionLivesExactlyAsLongAsItsLastBlock) {
    struct Case {
        const char* what;
        std::function<void(Fixture&, size_t before)> run;
    };
    const std::vector<Case> cases = {
        {"the copy takes one region, sized for all of it; a plain object takes none",
         [](Fixture& f, size_t before) {
             SceneObject& copy = f.Copy();
             bool same = false;
             EXPECT_NE(RegionOfHierarchy(copy, same), nullptr);
             EXPECT_TRUE(same) << "a block of the copy fell outside its region";
             EXPECT_EQ(memory::RegionOf(f.source), nullptr);
             EXPECT_EQ(memory::RegionOf(&SceneObject::Create("plain")), nullptr);
             EXPECT_EQ(memory::LiveRegions(), before + 1);
             for (int i = 0; i < 3; ++i) Fixture::ExpectPiece(copy, i);
             f.DestroyAndRun(copy);
             EXPECT_EQ(memory::LiveRegions(), before);
         }},
        {"a component destroyed alone, and one added after the clone",
         [](Fixture& f, size_t before) {
             SceneObject& copy = f.Copy();
             SceneObject& child = *copy.FindChild("piece1");
             Ref<Component> marker(child.GetComponent<Marker>());
             f.h.Engine().Destroy(*marker);
             f.h.RunFrames(1);
             EXPECT_FALSE(marker.Alive());
             // The component list grows past its reserved length: out of the region.
             child.AddComponent<Marker>();
             child.AddComponent<Marker>();
             EXPECT_EQ(child.ComponentCount(), 3u);
             for (int i = 0; i < 3; ++i) Fixture::ExpectPiece(copy, i);
             EXPECT_EQ(memory::LiveRegions(), before + 1);
             f.DestroyAndRun(copy);
             EXPECT_EQ(memory::LiveRegions(), before);
         }},
        {"a child moved out of the copy outlives it and keeps the region",
         [](Fixture& f, size_t before) {
             SceneObject& copy = f.Copy();
             SceneObject& child = *copy.FindChild("piece2");
             Ref<SceneObject> childRef(&child);
             SceneObject& elsewhere = SceneObject::Create("elsewhere");
             child.GetTransform().SetParent(&elsewhere.GetTransform());
             f.DestroyAndRun(copy);
             ASSERT_TRUE(childRef.Alive());
             EXPECT_EQ(child.GetComponent<Piece>()->value, 2);
             EXPECT_EQ(child.GetComponent<Piece>()->label,
                       "a label too long for the string's own buffer 2");
             EXPECT_FALSE(child.GetComponent<Piece>()->sibling.Alive())
                 << "piece0 went with the copy";
             EXPECT_EQ(memory::LiveRegions(), before + 1);
             f.DestroyAndRun(elsewhere);
             EXPECT_FALSE(childRef.Alive());
             EXPECT_EQ(memory::LiveRegions(), before);
         }},
        {"a clone made while another clone wakes takes a region of its own",
         [](Fixture& f, size_t before) {
             // Active: its copy wakes inside Instantiate, and clones the platform there.
             SceneObject& spawner = SceneObject::Create("spawner");
             spawner.AddComponent<SpawnOnEnable>().spawn = f.source;
             SceneObject& outer = f.h.Engine().Instantiate(spawner);
             SceneObject* inner = outer.GetComponent<SpawnOnEnable>()->spawned.Get();
             ASSERT_NE(inner, nullptr);
             bool outerSame = false, innerSame = false;
             const void* outerRegion = RegionOfHierarchy(outer, outerSame);
             const void* innerRegion = RegionOfHierarchy(*inner, innerSame);
             EXPECT_TRUE(outerSame);
             EXPECT_TRUE(innerSame);
             EXPECT_NE(outerRegion, innerRegion);
             EXPECT_EQ(memory::LiveRegions(), before + 2);
             for (int i = 0; i < 3; ++i) Fixture::ExpectPiece(*inner, i);
             f.DestroyAndRun(outer);
             EXPECT_EQ(memory::LiveRegions(), before + 1);
             f.DestroyAndRun(*inner);
             EXPECT_EQ(memory::LiveRegions(), before);
         }},
        {"a copy that survives a scene load keeps its region; the scene's copies give theirs back",
         [](Fixture& f, size_t before) {
             f.h.Engine().scenes.Register("Scene", 0, [] {});
             SceneObject& kept = f.Copy();
             kept.MarkSurviveSceneLoads();
             Ref<SceneObject> gone(&f.Copy());
             EXPECT_EQ(memory::LiveRegions(), before + 2);
             f.h.Engine().scenes.LoadScene("Scene");
             f.h.RunFrames(1);
             EXPECT_FALSE(gone.Alive());
             EXPECT_EQ(memory::LiveRegions(), before + 1);
             for (int i = 0; i < 3; ++i) Fixture::ExpectPiece(kept, i);
             f.DestroyAndRun(kept);
             EXPECT_EQ(memory::LiveRegions(), before);
         }},
        {"an over-aligned component keeps its alignment on the heap and in the region",
         [](Fixture& f, size_t before) {
             SceneObject& piece = *f.source->FindChild("piece1");
             Wide& original = piece.AddComponent<Wide>();
             original.lanes[15] = 7.5f;
             EXPECT_TRUE(AlignedTo64(&original));
             SceneObject& copy = f.Copy();
             bool same = false;
             RegionOfHierarchy(copy, same);
             EXPECT_TRUE(same) << "the padding was not counted in the region's size";
             Wide* copied = copy.FindChild("piece1")->GetComponent<Wide>();
             ASSERT_NE(copied, nullptr);
             EXPECT_TRUE(AlignedTo64(copied));
             EXPECT_EQ(copied->lanes[15], 7.5f);
             for (int i = 0; i < 3; ++i) Fixture::ExpectPiece(copy, i);
             f.DestroyAndRun(copy);
             EXPECT_EQ(memory::LiveRegions(), before);
         }},
        {"a copy of a copy is sized from the first copy's blocks",
         [](Fixture& f, size_t before) {
             SceneObject& first = f.Copy();
             SceneObject& second = f.h.Engine().Instantiate(first);
             bool same = false;
             EXPECT_NE(RegionOfHierarchy(second, same), memory::RegionOf(&first));
             EXPECT_TRUE(same);
             for (int i = 0; i < 3; ++i) Fixture::ExpectPiece(second, i);
             f.DestroyAndRun(first);
             for (int i = 0; i < 3; ++i) Fixture::ExpectPiece(second, i);
             f.DestroyAndRun(second);
             EXPECT_EQ(memory::LiveRegions(), before);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = memory::LiveRegions();
        {
            Fixture f;
            c.run(f, before);
        }
        EXPECT_EQ(memory::LiveRegions(), before) << "the engine's shutdown gives every region back";
    }
}

// A template's size is kept from its last clone; each change below must make the next clone
// size it anew, or the blocks the change added fall outside the copy's region.
TEST(ObjectRegionTest, ATemplateChangedAfterACloneIsSizedAnew) {
    struct Case {
        const char* what;
        std::function<void(Fixture&)> change;
        size_t components;  // of the copy's piece1 after the change
        size_t children;    // of the copy's piece1 after the change
    };
    const std::vector<Case> cases = {
        {"a component added to a child", [](Fixture& f) {
             f.source->FindChild("piece1")->AddComponent<Wide>();
         }, 3, 0},
        {"a grandchild created with components", [](Fixture& f) {
             SceneObject& g = SceneObject::Create("grandchild",
                                                  &f.source->FindChild("piece1")->GetTransform());
             Fixture::AddPiece(g, 9, nullptr);
             g.AddComponent<Marker>();
         }, 2, 1},
        {"a grandchild added, cloned, then given a component", [](Fixture& f) {
             SceneObject& g = SceneObject::Create("grandchild",
                                                  &f.source->FindChild("piece1")->GetTransform());
             f.DestroyAndRun(f.Copy());
             g.AddComponent<Wide>();
         }, 2, 1},
        {"a child of another cloned template moved in", [](Fixture& f) {
             SceneObject& other = SceneObject::Create("other");
             SceneObject& moved = SceneObject::Create("moved", &other.GetTransform());
             Fixture::AddPiece(moved, 5, nullptr);
             other.SetActive(false);
             f.DestroyAndRun(f.h.Engine().Instantiate(other));
             moved.GetTransform().SetParent(&f.source->FindChild("piece1")->GetTransform());
         }, 2, 1},
        {"a component destroyed, then two added", [](Fixture& f) {
             SceneObject& piece = *f.source->FindChild("piece1");
             f.h.Engine().Destroy(*piece.GetComponent<Marker>());
             f.h.RunFrames(1);
             piece.AddComponent<Marker>();
             piece.AddComponent<Wide>();
         }, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = memory::LiveRegions();
        {
            Fixture f;
            f.DestroyAndRun(f.Copy());
            c.change(f);
            SceneObject& copy = f.Copy();
            bool same = false;
            EXPECT_NE(RegionOfHierarchy(copy, same), nullptr);
            EXPECT_TRUE(same) << "the copy was sized from the template as it was before";
            SceneObject& piece = *copy.FindChild("piece1");
            EXPECT_EQ(piece.ComponentCount(), c.components);
            EXPECT_EQ(piece.GetTransform().ChildCount(), c.children);
            for (int i = 0; i < 3; ++i) Fixture::ExpectPiece(copy, i);
            f.DestroyAndRun(copy);
        }
        EXPECT_EQ(memory::LiveRegions(), before);
    }
}

// A component too big for any chunk.
class Bulky : public Component {
public:
    char bytes[memory::kChunkBytes] = {};
};

// Adds a marker to its object when it wakes: a block made after the scope closed.
class AddMarkerOnEnable : public Component {
public:
    void OnEnable() override {
        if (!added) added = &Owner().AddComponent<Marker>();
    }
    Marker* added = nullptr;
};

// A root with a piece and `n` children with a piece and a marker each, built piece by piece.
SceneObject& BuildRow(Transform* parent, int n) {
    SceneObject& root = SceneObject::Create("row", parent);
    Fixture::AddPiece(root, 100, nullptr);
    for (int i = 0; i < n; ++i) {
        SceneObject& child = SceneObject::Create("piece" + std::to_string(i), &root.GetTransform());
        Fixture::AddPiece(child, i, nullptr);
        child.AddComponent<Marker>();
    }
    return root;
}

// Child `i` of `row` still holds what BuildRow gave it.
void ExpectRowPiece(SceneObject& row, int i) {
    SceneObject* child = row.FindChild("piece" + std::to_string(i));
    ASSERT_NE(child, nullptr);
    Piece* p = child->GetComponent<Piece>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->value, i);
    EXPECT_EQ(p->label, "a label too long for the string's own buffer " + std::to_string(i));
}

TEST(ObjectRegionTest, AConstructionScopeCarvesWhatItBuildsFromSharedChunks) {
    struct Case {
        const char* what;
        std::function<void(testing_support::EngineHarness&, size_t before)> run;
    };
    auto destroyAndRun = [](testing_support::EngineHarness& h, SceneObject& o) {
        h.Engine().Destroy(o);
        h.RunFrames(1);
    };
    const std::vector<Case> cases = {
        {"a prefab's blocks share one chunk that goes back with the last of them; a plain "
         "object takes the heap",
         [&](testing_support::EngineHarness& h, size_t before) {
             SceneObject& row =
                 h.Engine().Instantiate(Prefab("row", [](Transform* p) -> SceneObject& {
                     return BuildRow(p, 4);
                 }));
             bool same = false;
             EXPECT_NE(RegionOfHierarchy(row, same), nullptr);
             EXPECT_TRUE(same) << "a block of the build fell outside its chunk";
             EXPECT_EQ(memory::LiveRegions(), before + 1);
             EXPECT_EQ(memory::RegionOf(&SceneObject::Create("plain")), nullptr);
             for (int i = 0; i < 4; ++i) ExpectRowPiece(row, i);
             destroyAndRun(h, row);
             EXPECT_EQ(memory::LiveRegions(), before);
         }},
        {"a prefab built inside another's build shares the outer chunk",
         [&](testing_support::EngineHarness& h, size_t before) {
             SceneObject& outer =
                 h.Engine().Instantiate(Prefab("outer", [](Transform* p) -> SceneObject& {
                     SceneObject& root = BuildRow(p, 2);
                     Engine::Current().Instantiate(
                         Prefab("inner", [](Transform* q) -> SceneObject& {
                             return BuildRow(q, 3);
                         }),
                         &root.GetTransform());
                     return root;
                 }));
             bool same = false;
             RegionOfHierarchy(outer, same);
             EXPECT_TRUE(same) << "the inner build took a chunk of its own";
             EXPECT_EQ(memory::LiveRegions(), before + 1);
             ExpectRowPiece(*outer.FindChild("row"), 2);
             destroyAndRun(h, outer);
             EXPECT_EQ(memory::LiveRegions(), before);
         }},
        {"builds of separate scopes take separate chunks, each going back with its own blocks",
         [&](testing_support::EngineHarness& h, size_t before) {
             Prefab prefab("row", [](Transform* p) -> SceneObject& { return BuildRow(p, 3); });
             SceneObject& first = h.Engine().Instantiate(prefab);
             SceneObject& second = h.Engine().Instantiate(prefab);
             EXPECT_NE(memory::RegionOf(&first), memory::RegionOf(&second));
             EXPECT_EQ(memory::LiveRegions(), before + 2);
             destroyAndRun(h, first);
             EXPECT_EQ(memory::LiveRegions(), before + 1);
             for (int i = 0; i < 3; ++i) ExpectRowPiece(second, i);
             destroyAndRun(h, second);
             EXPECT_EQ(memory::LiveRegions(), before);
         }},
        {"a build bigger than a chunk goes on in fresh chunks; all go back with the build",
         [&](testing_support::EngineHarness& h, size_t before) {
             SceneObject& row =
                 h.Engine().Instantiate(Prefab("row", [](Transform* p) -> SceneObject& {
                     return BuildRow(p, 200);
                 }));
             EXPECT_GT(memory::LiveRegions(), before + 1);
             const void* firstChunk = memory::RegionOf(&row);
             EXPECT_NE(firstChunk, nullptr);
             EXPECT_NE(memory::RegionOf(row.FindChild("piece199")), firstChunk);
             EXPECT_NE(memory::RegionOf(row.FindChild("piece199")), nullptr);
             for (int i = 0; i < 200; i += 37) ExpectRowPiece(row, i);
             destroyAndRun(h, row);
             EXPECT_EQ(memory::LiveRegions(), before);
         }},
        {"a clone made inside a build takes its own sized region, and the build's chunk "
         "goes on after it",
         [&](testing_support::EngineHarness& h, size_t before) {
             // The template is made outside any scope: on the heap.
             SceneObject& source = BuildRow(nullptr, 3);
             source.SetActive(false);
             EXPECT_EQ(memory::RegionOf(&source), nullptr);
             SceneObject* copy = nullptr;
             SceneObject& row =
                 h.Engine().Instantiate(Prefab("row", [&](Transform* p) -> SceneObject& {
                     SceneObject& root = BuildRow(p, 1);
                     copy = &Engine::Current().Instantiate(source, &root.GetTransform());
                     SceneObject::Create("after", &root.GetTransform()).AddComponent<Marker>();
                     return root;
                 }));
             ASSERT_NE(copy, nullptr);
             bool same = false;
             const void* copyRegion = RegionOfHierarchy(*copy, same);
             EXPECT_TRUE(same);
             EXPECT_NE(copyRegion, nullptr);
             EXPECT_NE(copyRegion, memory::RegionOf(&row));
             EXPECT_EQ(memory::RegionOf(row.FindChild("after")), memory::RegionOf(&row));
             EXPECT_EQ(memory::LiveRegions(), before + 2);
             for (int i = 0; i < 3; ++i) ExpectRowPiece(*copy, i);
             destroyAndRun(h, row);
             EXPECT_EQ(memory::LiveRegions(), before);
         }},
        {"a block bigger than a chunk goes to the heap, the rest of the build to the chunk",
         [&](testing_support::EngineHarness& h, size_t before) {
             SceneObject& row =
                 h.Engine().Instantiate(Prefab("row", [](Transform* p) -> SceneObject& {
                     SceneObject& root = BuildRow(p, 2);
                     root.AddComponent<Bulky>().bytes[memory::kChunkBytes - 1] = 3;
                     root.AddComponent<Marker>();
                     return root;
                 }));
             EXPECT_EQ(memory::RegionOf(row.GetComponent<Bulky>()), nullptr);
             EXPECT_EQ(row.GetComponent<Bulky>()->bytes[memory::kChunkBytes - 1], 3);
             EXPECT_EQ(memory::RegionOf(row.GetComponent<Marker>()), memory::RegionOf(&row));
             EXPECT_EQ(memory::LiveRegions(), before + 1);
             destroyAndRun(h, row);
             EXPECT_EQ(memory::LiveRegions(), before);
         }},
        {"a child moved out of a destroyed build keeps the chunk",
         [&](testing_support::EngineHarness& h, size_t before) {
             SceneObject& row =
                 h.Engine().Instantiate(Prefab("row", [](Transform* p) -> SceneObject& {
                     return BuildRow(p, 3);
                 }));
             SceneObject& child = *row.FindChild("piece1");
             Ref<SceneObject> childRef(&child);
             SceneObject& elsewhere = SceneObject::Create("elsewhere");
             child.GetTransform().SetParent(&elsewhere.GetTransform());
             destroyAndRun(h, row);
             ASSERT_TRUE(childRef.Alive());
             EXPECT_EQ(child.GetComponent<Piece>()->value, 1);
             EXPECT_EQ(child.GetComponent<Piece>()->label,
                       "a label too long for the string's own buffer 1");
             EXPECT_EQ(memory::LiveRegions(), before + 1);
             destroyAndRun(h, elsewhere);
             EXPECT_EQ(memory::LiveRegions(), before);
         }},
        {"what a scene builds shares a chunk; a survivor of the next load keeps it",
         [&](testing_support::EngineHarness& h, size_t before) {
             Ref<SceneObject> kept, gone;
             h.Engine().scenes.Register("Built", 0, [&] {
                 kept = &BuildRow(nullptr, 2);
                 kept->MarkSurviveSceneLoads();
                 gone = &BuildRow(nullptr, 2);
             });
             h.Engine().scenes.Register("Empty", 1, [] {});
             h.Engine().scenes.LoadScene("Built");
             h.RunFrames(1);
             ASSERT_TRUE(kept.Alive());
             ASSERT_TRUE(gone.Alive());
             EXPECT_EQ(memory::RegionOf(kept.Get()), memory::RegionOf(gone.Get()));
             EXPECT_NE(memory::RegionOf(kept.Get()), nullptr);
             EXPECT_EQ(memory::LiveRegions(), before + 1);
             h.Engine().scenes.LoadScene("Empty");
             h.RunFrames(1);
             EXPECT_FALSE(gone.Alive());
             ASSERT_TRUE(kept.Alive());
             EXPECT_EQ(memory::LiveRegions(), before + 1);
             for (int i = 0; i < 2; ++i) ExpectRowPiece(*kept, i);
             destroyAndRun(h, *kept);
             EXPECT_EQ(memory::LiveRegions(), before);
         }},
        {"a survivor made in a heap scope amid a build keeps no chunk; the build carves on",
         [&](testing_support::EngineHarness& h, size_t before) {
             Ref<SceneObject> kept, gone, after;
             h.Engine().scenes.Register("Built", 0, [&] {
                 gone = &BuildRow(nullptr, 2);
                 {
                     memory::HeapScope heap;
                     kept = &BuildRow(nullptr, 2);
                 }
                 after = &BuildRow(nullptr, 1);
             });
             h.Engine().scenes.Register("Empty", 1, [] {});
             h.Engine().scenes.LoadScene("Built");
             h.RunFrames(1);
             ASSERT_TRUE(kept.Alive() && gone.Alive() && after.Alive());
             kept->MarkSurviveSceneLoads();
             bool same = false;
             EXPECT_EQ(RegionOfHierarchy(*kept, same), nullptr);
             EXPECT_TRUE(same);
             EXPECT_NE(memory::RegionOf(gone.Get()), nullptr);
             EXPECT_EQ(memory::RegionOf(after.Get()), memory::RegionOf(gone.Get()));
             h.Engine().scenes.LoadScene("Empty");
             h.RunFrames(1);
             ASSERT_TRUE(kept.Alive());
             EXPECT_FALSE(gone.Alive() || after.Alive());
             EXPECT_EQ(memory::LiveRegions(), before);
             for (int i = 0; i < 2; ++i) ExpectRowPiece(*kept, i);
             destroyAndRun(h, *kept);
         }},
        {"a block made by a wake-up callback, after the scope closed, takes the heap",
         [&](testing_support::EngineHarness& h, size_t before) {
             SceneObject& row =
                 h.Engine().Instantiate(Prefab("row", [](Transform* p) -> SceneObject& {
                     SceneObject& root = BuildRow(p, 1);
                     root.AddComponent<AddMarkerOnEnable>();
                     return root;
                 }));
             Marker* added = row.GetComponent<AddMarkerOnEnable>()->added;
             ASSERT_NE(added, nullptr);
             EXPECT_EQ(memory::RegionOf(added), nullptr);
             EXPECT_NE(memory::RegionOf(row.GetComponent<Piece>()), nullptr);
             destroyAndRun(h, row);
             EXPECT_EQ(memory::LiveRegions(), before);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = memory::LiveRegions();
        {
            testing_support::EngineHarness h;
            c.run(h, before);
        }
        EXPECT_EQ(memory::LiveRegions(), before);
    }
}

#if defined(__SANITIZE_ADDRESS__)
// A destroyed component's block, and a chunk's room beyond its last block, stay poisoned: a
// use through a stale pointer is reported, not read from the chunk.
TEST(ObjectRegionTest, FreedAndUnusedChunkMemoryIsPoisoned) {
    testing_support::EngineHarness h;
    SceneObject& last = h.Engine().Instantiate(Prefab("row", [](Transform* p) -> SceneObject& {
        BuildRow(p, 2);
        // The last block the scope carves: the room after it is the chunk's unused rest.
        return SceneObject::Create("last", p);
    }));
    ASSERT_NE(memory::RegionOf(&last), nullptr);
    const auto* end = reinterpret_cast<const char*>(&last) + sizeof(SceneObject);
    EXPECT_FALSE(__asan_address_is_poisoned(end - 1));
    EXPECT_TRUE(__asan_region_is_poisoned(const_cast<char*>(end) + memory::kBlockHeader, 64));

    SceneObject* built = h.Engine().Find("row");
    ASSERT_NE(built, nullptr);
    Piece* piece = built->FindChild("piece1")->GetComponent<Piece>();
    ASSERT_NE(memory::RegionOf(piece), nullptr);
    EXPECT_FALSE(__asan_address_is_poisoned(&piece->value));
    h.Engine().Destroy(*piece);
    h.RunFrames(1);
    EXPECT_TRUE(__asan_address_is_poisoned(&piece->value));
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_DEATH({ [[maybe_unused]] volatile int v = piece->value; }, "use-after-poison");
}
#endif

}  // namespace
