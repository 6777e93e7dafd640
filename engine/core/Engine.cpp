#include "engine/core/Engine.h"

#include "engine/core/Log.h"
#include "engine/core/ObjectRegion.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

namespace engine {
namespace {
Engine* currentEngine = nullptr;
// Fixed steps tolerate this much rounding in the accumulated game time (seconds).
constexpr double kFixedStepEpsilon = 1e-7;

// A list's block when reserved to the length of `list`.
template <typename List>
size_t ListFootprint(const List& list) {
    using T = typename List::value_type;
    return list.empty() ? 0 : object_memory::Footprint(list.size() * sizeof(T), alignof(T));
}
}  // namespace

Engine::Engine(const EngineSettings& settings)
    : random(settings.seed),
      screenWidth(settings.screenWidth),
      screenHeight(settings.screenHeight) {
    assert(!currentEngine && "only one engine may be current");
    time.fixedDeltaTime = settings.fixedDeltaTime;
    currentEngine = this;
}

Engine::~Engine() {
    shuttingDown = true;
    for (SceneObject* root : RootObjects()) DestroyNow(*root);
    coroutines.StopAll(nullptr);
    for (ObjectEntry o : objects) delete o.Get();
    objects.clear();
    while (!services.empty()) services.pop_back();
    currentEngine = nullptr;
}

Engine& Engine::Current() {
    assert(currentEngine && "no engine is current");
    return *currentEngine;
}

bool Engine::HasCurrent() { return currentEngine != nullptr; }

void Engine::AddSystem(EngineSystem* system) { systems.push_back(system); }

void Engine::RemoveSystem(EngineSystem* system) {
    systems.erase(std::remove(systems.begin(), systems.end(), system), systems.end());
}

void Engine::ForEachSystem(void (EngineSystem::*hook)()) {
    // By index: a hook may create a service that registers a new system.
    for (size_t i = 0; i < systems.size(); ++i) (systems[i]->*hook)();
}

// ---- registries ----

void Engine::RegisterObject(SceneObject* object, bool root) {
    assert((reinterpret_cast<uintptr_t>(object) & 1) == 0);
    object->registryIndex = static_cast<uint32_t>(objects.size());
    objects.emplace_back(object, root);
}

void Engine::RegisterComponent(Component* component) {
    component->registryIndex = static_cast<uint32_t>(components.size());
    components.push_back(component);
}

namespace {
// Compacts a registry with null holes, keeping the order and telling each entry that moves
// its new place: entries before the first hole keep theirs and are not touched (a load frees
// what came after the kept templates).
template <typename Entry, typename Moved>
void CompactList(std::vector<Entry>& list, size_t& freeSlots, Moved moved) {
    size_t n = 0;
    while (n < list.size() && list[n]) ++n;
    for (size_t i = n; i < list.size(); ++i) {
        const Entry e = list[i];
        if (!e) continue;
        moved(e, static_cast<uint32_t>(n));
        list[n++] = e;
    }
    list.resize(n, Entry{});
    freeSlots = 0;
}
}  // namespace

void Engine::CompactRegistries() {
    if (freeComponentSlots > 64 && freeComponentSlots * 4 > components.size()) {
        CompactList(components, freeComponentSlots,
                    [](Component* c, uint32_t at) { c->registryIndex = at; });
    }
    if (freeObjectSlots > 64 && freeObjectSlots * 4 > objects.size()) {
        CompactList(objects, freeObjectSlots,
                    [](ObjectEntry o, uint32_t at) { o.Get()->registryIndex = at; });
    }
}

std::vector<SceneObject*> Engine::RootObjects() const {
    std::vector<SceneObject*> roots;
    for (ObjectEntry o : objects) {
        if (o.Root()) roots.push_back(o.Get());
    }
    return roots;
}

SceneObject* Engine::Find(std::string_view name) const {
    for (ObjectEntry e : objects) {
        SceneObject* o = e.Get();
        if (o && o->activeInHierarchy && o->name == name) return o;
    }
    return nullptr;
}

// ---- lifecycle ----

void Engine::SyncComponent(Component& c) {
    SceneObject& o = *c.owner;
    // Objects still being built are left alone; EndConstruction syncs them once the whole build is
    // there.
    if (o.underConstruction || c.isTransform) return;
    if (!c.awoken) {
        // Early set-up waits for the owner to be active, but runs even when the component itself
        // is disabled.
        if (!o.activeInHierarchy) return;
        c.awoken = true;
        c.EarlySetUp();
    }
    // Worked out after early set-up, which may have disabled the component or deactivated its
    // owner.
    bool want = o.activeInHierarchy && c.enabledFlag && !o.dying && !shuttingDown;
    if (want && !c.callbackEnabled) {
        // The flag changes before the hook runs, so a nested sync from inside OnEnable does not
        // call it again.
        c.callbackEnabled = true;
        if (!c.started && !c.setUpQueued) {
            c.setUpQueued = true;
            pendingSetUps.emplace_back(&c);
        }
        c.OnEnable();
    } else if (!want && c.callbackEnabled) {
        c.callbackEnabled = false;
        c.OnDisable();
    }
}

void Engine::SyncHierarchy(SceneObject& root) {
    // A hook may destroy the root itself, so the Ref is tested before each use of it.
    Ref<SceneObject> ref(&root);
    for (size_t i = 0; ref && i < root.components.size(); ++i) SyncComponent(*root.components[i]);
    if (!ref) return;
    // Children are copied as Refs because hooks may detach or destroy them during the walk.
    std::vector<Ref<SceneObject>> children;
    for (Transform* t : root.transform->Children()) children.emplace_back(&t->Owner());
    for (auto& child : children) {
        if (SceneObject* c = child.Get()) SyncHierarchy(*c);
    }
}

void Engine::BeginConstruction() {
    if (constructionDepth++ == 0) {
        freedWhenConstructionBegan = objectsFreed;
        // What the scope builds is carved from one chunk stream (nested scopes share it).
        object_memory::OpenChunkStream();
    }
}

void Engine::EndConstruction() {
    assert(constructionDepth > 0);
    if (--constructionDepth > 0) return;
    // What the wake-up callbacks below make is no longer inside the scope.
    object_memory::CloseChunkStream();
    // The list goes back as `constructed`'s storage afterwards: a scene load builds a thousand
    // objects, and a fresh list each time would grow (and free) a large block per load.
    std::vector<HeldObject> built;
    built.swap(constructed);
    // Every object was listed after the scope began: none was freed while nothing was.
    const uint64_t freedThen = freedWhenConstructionBegan;
    for (const HeldObject& held : built) {
        if (SceneObject* o = Reach(held, freedThen)) o->underConstruction = false;
    }
    // Every early set-up (with OnEnable) of what was built runs now, in creation order; set-ups
    // wait in the pending list until the next set-up point of the frame.
    for (const HeldObject& held : built) {
        SceneObject* o = Reach(held, freedThen);
        for (size_t i = 0; o && i < o->components.size(); ++i) {
            SyncComponent(*o->components[i]);
            o = Reach(held, freedThen);
        }
    }
    // A callback may have opened and closed a scope of its own meanwhile; its list is empty now.
    if (constructed.empty() && constructionDepth == 0) {
        built.clear();
        constructed.swap(built);
    }
}

void Engine::RunPendingSetUps() {
    // Set-ups may enable more components; those join the end of the list and run in this pass.
    for (size_t i = 0; i < pendingSetUps.size(); ++i) {
        Component* c = pendingSetUps[i].Get();
        if (!c) continue;
        // Cleared even if the set-up is skipped below; otherwise SyncComponent would never queue
        // this component again.
        c->setUpQueued = false;
        if (c->started || !c->callbackEnabled) continue;  // re-queued when enabled again
        // Set before the hook, so a component that disables and enables itself in SetUp is not
        // queued twice.
        c->started = true;
        c->SetUp();
    }
    pendingSetUps.clear();
}

// ---- frame ----

void Engine::Frame(double unscaledDeltaTime) {
    assert(currentEngine == this);
    TimeState& t = time;
    inFrame = true;
    ++t.frameCount;
    t.unscaledDeltaTime = static_cast<float>(unscaledDeltaTime);
    t.unscaledTime += unscaledDeltaTime;
    t.realtimeSinceStartup += unscaledDeltaTime;
    // With a maximum of 0.1 and a time scale of 0.5, a frame of 0.4 s moves game time by 0.05 s
    // and unscaled time by the full 0.4 s.
    float clamped = std::min(t.unscaledDeltaTime, t.maximumDeltaTime);
    t.deltaTime = clamped * t.timeScale;
    t.time += t.deltaTime;

    mainThread.Drain();                               // 1
    ForEachSystem(&EngineSystem::ReadInput);          // 2
    RunPendingSetUps();                               // 3
    RunFixedSteps(t.deltaTime);                       // 4
    // Fixed steps may have enabled components; without this pass those would miss this frame's
    // update, which skips whatever has not started.
    RunPendingSetUps();
    RunFrameUpdates();                                // 5
    ForEachSystem(&EngineSystem::LateFrame);          // 6
    coroutines.ResumeAll();                           // 7
    ProcessDestroys();                                // 8
    if (auto due = scenes.TakeDue(t.frameCount)) {    // 9
        LoadScene(scenes.entries[static_cast<size_t>(*due)]);
    }
    if (rendering) {                                  // 10
        ForEachSystem(&EngineSystem::Render);
        // The count is fixed beforehand, so components created by a GUI hook wait for the next
        // frame.
        size_t n = components.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = components[i];
            if (c && c->started && c->callbackEnabled) c->OnGui();
        }
        ForEachSystem(&EngineSystem::AfterGui);
    }
    inFrame = false;
}

void Engine::RunFixedSteps(float scaledDelta) {
    TimeState& t = time;
    t.fixedAccumulator += scaledDelta;
    // With a step of 0.02, an accumulated 0.05 runs two steps and keeps 0.01. The tolerance lets
    // 0.01999995 count as a full step, and a step length of zero runs none instead of looping
    // forever.
    while (t.fixedAccumulator + kFixedStepEpsilon >= t.fixedDeltaTime && t.fixedDeltaTime > 0) {
        t.fixedAccumulator -= t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedStep = true;
        // Components enabled by one step are set up before the next step of the same frame.
        RunPendingSetUps();
        size_t n = components.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = components[i];
            if (c && c->started && c->callbackEnabled) c->FixedStep();
        }
        for (size_t i = 0; i < systems.size(); ++i) systems[i]->AfterFixedStep(t.fixedDeltaTime);
        t.inFixedStep = false;
        ++t.fixedStepCount;
    }
    // A step granted by the tolerance can leave a tiny negative rest, which is dropped.
    if (t.fixedAccumulator < 0) t.fixedAccumulator = 0;
}

void Engine::RunFrameUpdates() {
    size_t n = components.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components[i];
        // Destroy() leaves callbackEnabled alone, so a component queued for destruction is still
        // updated until step 8.
        if (c && c->started && c->callbackEnabled) c->FrameUpdate();
    }
}

// ---- creation ----

SceneObject& Engine::Instantiate(const Prefab& prefab, Transform* parent) {
    assert(prefab.Valid());
    BeginConstruction();
    SceneObject& root = prefab.build(parent);
    // Covers a build function that did not attach its root to the parent it was given.
    if (parent && root.transform->Parent() != parent) root.transform->SetParent(parent, false);
    Ref<SceneObject> ref(&root);
    EndConstruction();
    assert(ref);
    return root;
}

SceneObject& Engine::Instantiate(const Prefab& prefab, const glm::vec3& position,
                                 const glm::quat& rotation, Transform* parent) {
    assert(prefab.Valid());
    BeginConstruction();
    SceneObject& root = prefab.build(parent);
    if (parent && root.transform->Parent() != parent) root.transform->SetParent(parent, false);
    // Placed before construction ends, so early set-ups already see the final position and
    // rotation.
    root.transform->SetPositionAndRotation(position, rotation);
    EndConstruction();
    return root;
}

SceneObject& Engine::CloneHierarchy(const SceneObject& src, Transform* under,
                                    std::vector<Component*>& copies) {
    SceneObject& dst = SceneObject::Create(src.name, under, src.transform->CloneTransform());
    dst.layer = src.layer;
    dst.activeSelf = src.activeSelf;
    dst.activeInHierarchy = src.activeSelf && (!under || under->Owner().activeInHierarchy);
    dst.components.reserve(src.components.size());
    for (const auto& c : src.components) {
        if (c->destroyQueued) continue;
        if (!c->cloner) {
            Log::Errorf("Instantiate: a component of '{}' cannot be copied; skipped", src.name);
            continue;
        }
        std::unique_ptr<Component> clone = c->cloner(*c);
        Component* raw = clone.get();
        dst.Attach(std::move(clone), c->cloner);
        copies.push_back(raw);
    }
    dst.transform->children.reserve(src.transform->children.size());
    for (Transform* child : src.transform->Children())
        CloneHierarchy(child->Owner(), dst.transform.get(), copies);
    return dst;
}

size_t Engine::CloneFootprint(const SceneObject& src) {
    // A template is cloned again and again (a level clones its platforms from a few): its size
    // is kept on it, and on each object below it, until one of them changes. A size gone stale
    // could only send blocks to the heap or leave room unused, never overrun the region.
    if (src.cloneFootprint != 0) return src.cloneFootprint;
    // Block for block what CloneHierarchy allocates: the object, its transform, its two lists
    // (reserved to the source's lengths) and each component it copies.
    size_t bytes = object_memory::FootprintOf(&src);
    bytes += object_memory::FootprintOf(src.transform.get());
    bytes += ListFootprint(src.components);
    for (const auto& c : src.components) {
        if (CloneMap::Copies(*c)) bytes += object_memory::FootprintOf(c.get());
    }
    bytes += ListFootprint(src.transform->children);
    for (const Transform* child : src.transform->Children())
        bytes += CloneFootprint(child->Owner());
    if (bytes <= UINT32_MAX) src.cloneFootprint = static_cast<uint32_t>(bytes);
    return bytes;
}

SceneObject& Engine::Instantiate(const SceneObject& original, Transform* parent) {
    // The copy list is kept between clones (a level clones dozens of platforms of a hundred
    // components each); a clone made from inside a clone's callbacks finds it taken and uses
    // its own.
    std::vector<Component*> copies;
    copies.swap(cloneCopies);
    copies.clear();
    // The copy's root joins the parent's children while the copy's region is open: a list that
    // must grow for it grows now, outside the copy's region.
    if (parent && parent->children.size() == parent->children.capacity())
        parent->children.reserve(std::max<size_t>(4, 2 * parent->children.capacity()));
    BeginConstruction();
    SceneObject* made;
    {
        // Every block of the copy in one region (it goes back when the last of them is freed).
        object_memory::RegionScope region(CloneFootprint(original));
        made = &CloneHierarchy(original, parent, copies);
    }
    SceneObject& root = *made;
    if (!parent) {
        root.transform->SetPositionAndRotation(original.transform->Position(),
                                               original.transform->Rotation());
    }
    const CloneMap map(original, root);
    for (Component* c : copies) c->RemapReferences(map);
    cloneCopies.swap(copies);
    EndConstruction();
    return root;
}

// ---- destruction ----

void Engine::Destroy(SceneObject& object) {
    if (object.destroyQueued) return;
    object.destroyQueued = true;
    destroyQueue.emplace_back(&object);
}

void Engine::Destroy(SceneObject& object, double delaySeconds) {
    if (delaySeconds <= 0) {
        Destroy(object);
        return;
    }
    // Due in game time: a time scale of 0 holds the countdown.
    delayedDestroys.push_back({Ref<SceneObject>(&object), time.time + delaySeconds});
}

void Engine::Destroy(Component& component) {
    if (component.destroyQueued || component.isTransform) return;
    component.destroyQueued = true;
    component.owner->ForgetCloneFootprint();
    componentDestroyQueue.emplace_back(&component);
}

void Engine::ProcessDestroys() {
    if (!delayedDestroys.empty()) {
        size_t kept = 0;
        for (size_t i = 0; i < delayedDestroys.size(); ++i) {
            DelayedDestroy d = delayedDestroys[i];
            SceneObject* o = d.object.Get();
            if (!o) continue;
            if (time.time + kFixedStepEpsilon >= d.dueTime) {
                // This only queues the object; the loop below destroys it in the same pass.
                Destroy(*o);
            } else {
                delayedDestroys[kept++] = d;
            }
        }
        delayedDestroys.resize(kept);
    }
    // Destroy callbacks may destroy more; the loops pick those up in the same pass.
    while (!destroyQueue.empty() || !componentDestroyQueue.empty()) {
        // Goes by index because a callback may append to the queue and move its storage.
        for (size_t i = 0; i < componentDestroyQueue.size(); ++i) {
            if (Component* c = componentDestroyQueue[i].Get()) DestroyComponentNow(*c);
        }
        componentDestroyQueue.clear();
        for (size_t i = 0; i < destroyQueue.size(); ++i) {
            if (SceneObject* o = destroyQueue[i].Get()) DestroyNow(*o);
        }
        destroyQueue.clear();
    }
    CompactRegistries();
}

void Engine::DestroyComponentNow(Component& c) {
    Ref<Component> ref(&c);
    if (c.callbackEnabled) {
        c.callbackEnabled = false;
        c.OnDisable();
    }
    if (!ref) return;
    if (c.awoken) c.OnDestroy();
    if (!ref) return;
    SceneObject& o = *c.owner;
    components[c.registryIndex] = nullptr;
    ++freeComponentSlots;
    auto it = std::find_if(o.components.begin(), o.components.end(),
                           [&](const auto& p) { return p.get() == &c; });
    if (it != o.components.end()) {
        o.components.erase(it);
        o.ForgetCloneFootprint();
        ++objectsFreed;
    }
}

void Engine::DestroyNow(SceneObject& object) {
    Ref<SceneObject> ref(&object);
    // Gather the hierarchy, pre-order, into the list kept from the last destruction (a level
    // is one hierarchy of a thousand objects), marking each object dying on the way; a
    // destruction from inside a callback of this one finds the list taken and gathers into a
    // list of its own.
    std::vector<HeldObject> hierarchy;
    hierarchy.swap(destroyScratch);
    hierarchy.clear();
    auto gather = [&hierarchy](auto&& self, SceneObject& o) -> void {
        o.dying = true;
        o.destroyQueued = true;
        hierarchy.push_back({&o, Ref<SceneObject>(&o)});
        for (Transform* child : o.transform->Children()) self(self, child->Owner());
    };
    gather(gather, object);
    // A callback may free objects (a scene loaded from inside one destroys every root at
    // once): the addresses gathered hold while nothing was freed, the handles after that.
    const uint64_t freedBefore = objectsFreed;
    const size_t objectsBefore = objects.size();
    const uint64_t reparentedBefore = reparentings;
    auto get = [&](const HeldObject& d) { return Reach(d, freedBefore); };
    // Deactivate first: OnDisable on everything that was enabled.
    for (const HeldObject& d : hierarchy) {
        SceneObject* o = get(d);
        for (size_t i = 0; o && i < o->components.size(); ++i) {
            Component* c = o->components[i].get();
            if (c->callbackEnabled) {
                c->callbackEnabled = false;
                c->OnDisable();
                o = get(d);
            }
        }
        if (o) o->activeInHierarchy = false;
    }
    // Then the destroy callbacks.
    for (const HeldObject& d : hierarchy) {
        SceneObject* o = get(d);
        for (size_t i = 0; o && i < o->components.size(); ++i) {
            Component* c = o->components[i].get();
            if (c->awoken) {
                c->OnDestroy();
                o = get(d);
            }
        }
    }
    if (ref) {
        object.transform->DetachFromParent();
        if (objectsFreed == freedBefore && objects.size() == objectsBefore &&
            reparentings == reparentedBefore) {
            // The callbacks freed, made and moved nothing: the hierarchy is still the one
            // gathered, and the list read backwards frees it as FreeHierarchy would (each
            // object after all below it, the children last to first).
            for (size_t i = hierarchy.size(); i-- > 0;) {
                SceneObject& o = *hierarchy[i].object;
                o.transform->parent = nullptr;
                o.transform->children.clear();
                FreeObject(o);
            }
        } else {
            FreeHierarchy(object);
        }
    }
    hierarchy.clear();
    if (hierarchy.capacity() > destroyScratch.capacity()) destroyScratch.swap(hierarchy);
}

void Engine::FreeHierarchy(SceneObject& object) {
    // Children first; each child's transform unlinks from this one.
    while (!object.transform->children.empty()) {
        Transform* child = object.transform->children.back();
        object.transform->children.pop_back();
        child->parent = nullptr;
        FreeHierarchy(child->Owner());
    }
    FreeObject(object);
}

void Engine::FreeObject(SceneObject& object) {
    for (const auto& c : object.components) {
        if (components[c->registryIndex] == c.get()) {
            components[c->registryIndex] = nullptr;
            ++freeComponentSlots;
        }
    }
    objects[object.registryIndex] = {nullptr, false};
    ++freeObjectSlots;
    objectsFreed += 1 + object.components.size();
    delete &object;
}

// ---- scenes ----

void Engine::LoadScene(SceneManager::Entry& entry) {
    // A root's destruction may free the others (a scene loaded from inside its callbacks).
    std::vector<HeldObject> roots;
    const uint64_t freedBefore = objectsFreed;
    for (SceneObject* root : RootObjects()) {
        if (!root->surviveSceneLoads) roots.push_back({root, Ref<SceneObject>(root)});
    }
    for (const HeldObject& root : roots) {
        if (SceneObject* o = Reach(root, freedBefore)) DestroyNow(*o);
    }
    CompactRegistries();
    scenes.activeName = entry.name;
    scenes.activeIndex = entry.buildIndex;
    ++scenes.loads;
    BeginConstruction();
    entry.build();
    EndConstruction();
}

}  // namespace engine
