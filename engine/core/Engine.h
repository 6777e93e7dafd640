#pragma once
// The runtime of one process: the scene objects and their components, the frame loop, time,
// the random generator, the main-thread queue, coroutines and scenes. Exactly one engine is
// current at a time (the application's, or a test's); the static facades (Time, Random,
// MainThread, Screen) and static `instance` handles of the game resolve against it.
//
// One frame, in order:
//  1 drain the main-thread queue      6 systems' LateFrame (tweens)
//  2 systems read input               7 resume coroutines
//  3 pending set-ups                  8 due delayed destroys, then the end-of-frame destroys
//  4 fixed steps: components' fixed   9 a requested scene load
//    step, then systems (physics)    10 render, then the GUI pass (when rendering)
//  5 components' frame updates, in creation order

#include "engine/core/Coroutine.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

namespace engine {

// A per-engine service (the physics world, the tween manager, the audio backend, ...), created
// on first use by `Engine::Service<T>()` with the engine as its argument, and destroyed with the
// engine after every scene object, in reverse order of creation. A service that takes part in
// the frame also derives from EngineSystem and registers itself in its constructor.
class EngineService {
public:
    virtual ~EngineService() = default;
};

struct EngineSettings {
    uint64_t seed = 1;
    float fixedDeltaTime = 0.02f;
    int screenWidth = 1080;
    int screenHeight = 1920;
};

class Engine {
public:
    explicit Engine(const EngineSettings& settings = {});
    // Destroys every object (OnDisable, then OnDestroy) and stops being current.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    // Runs one whole frame of `unscaledDeltaTime` seconds.
    void Frame(double unscaledDeltaTime);
    // True while Frame() runs.
    bool InFrame() const { return inFrame; }
    // Whether step 10 runs (false headless).
    void SetRendering(bool enabled) { rendering = enabled; }

    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);

    // Creation of templates' copies (rule 3: early set-up and OnEnable inside this call).
    SceneObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);
    SceneObject& Instantiate(const Prefab& prefab, const glm::vec3& position,
                             const glm::quat& rotation, Transform* parent = nullptr);
    // Clones a live object (usually an inactive template) with all its components.
    SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr);

    // Takes effect at the end of the current frame (step 8); with a delay, after that much game
    // time. Destruction deactivates first (OnDisable), then runs OnDestroy.
    void Destroy(SceneObject& object);
    void Destroy(SceneObject& object, double delaySeconds);
    void Destroy(Component& component);

    // While a construction scope is open, new objects and components do not wake; closing the
    // outermost scope wakes every active one in creation order (early set-ups first, OnEnable
    // with each), set-ups follow before their first update.
    void BeginConstruction();
    void EndConstruction();
    bool Constructing() const { return constructionDepth > 0; }

    SceneObject* Find(std::string_view name) const;  // first active root-or-child with that name
    // The objects without a parent, in creation order.
    std::vector<SceneObject*> RootObjects() const;
    size_t ObjectCount() const { return objects.size() - freeObjectSlots; }
    size_t ComponentCount() const { return components.size() - freeComponentSlots; }

    void Quit() { quitRequested = true; }
    bool QuitRequested() const { return quitRequested; }

    TimeState time;
    RandomGenerator random;
    MainThreadQueue mainThread;
    SceneManager scenes;
    CoroutineScheduler coroutines;
    void StartCoroutine(Object& owner, Coroutine coroutine) {
        coroutines.Start(Ref<Object>(&owner), std::move(coroutine));
    }

    int screenWidth;
    int screenHeight;

    template <typename T>
    T& Service() {
        static_assert(std::is_base_of_v<EngineService, T>);
        if (T* found = FindService<T>()) return *found;
        auto created = std::make_unique<T>(*this);
        T& ref = *created;
        services.push_back({&typeid(T), std::move(created)});
        return ref;
    }
    template <typename T>
    T* FindService() const {
        // Components ask for services at every enable (a level load, a thousand times): the
        // type's own record is compared first, by address; comparing names (what type_info's
        // == does for records of other libraries) only when no address matches.
        const std::type_info& key = typeid(T);
        for (const ServiceEntry& e : services) {
            if (e.type == &key) return static_cast<T*>(e.service.get());
        }
        for (const ServiceEntry& e : services) {
            if (*e.type == key) return static_cast<T*>(e.service.get());
        }
        return nullptr;
    }

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;
    friend class SceneManager;

    void RegisterObject(SceneObject* object, bool root);
    void RegisterComponent(Component* component);
    // Called when an object gains its first parent (false) or loses its last (true).
    void MarkRoot(SceneObject& object, bool root) { objects[object.registryIndex].SetRoot(root); }
    // Brings a component's callbacks in line with its object's and its own state.
    void SyncComponent(Component& component);
    void SyncHierarchy(SceneObject& root);
    void ForEachSystem(void (EngineSystem::*hook)());
    void RunPendingSetUps();
    void RunFixedSteps(float scaledDelta);
    void RunFrameUpdates();
    void ProcessDestroys();
    void DestroyNow(SceneObject& object);
    void DestroyComponentNow(Component& component);
    // Frees `object` and everything below it, children first; FreeObject frees one object
    // whose children are gone.
    void FreeHierarchy(SceneObject& object);
    void FreeObject(SceneObject& object);
    SceneObject& CloneHierarchy(const SceneObject& source, Transform* under,
                                std::vector<Component*>& copies);
    // Bytes the copies of `source`'s hierarchy take in a region.
    static size_t CloneFootprint(const SceneObject& source);
    void LoadScene(SceneManager::Entry& entry);
    void CompactRegistries();

    // An entry of the object list: the object, with its lowest bit (free: objects are aligned
    // to 8 bytes at least) set while it has no parent, so listing the roots reads the list
    // alone and keeping the mark costs the creation nothing.
    class ObjectEntry {
    public:
        ObjectEntry() = default;
        ObjectEntry(SceneObject* object, bool root)
            : bits(reinterpret_cast<uintptr_t>(object) | static_cast<uintptr_t>(root)) {}
        SceneObject* Get() const { return reinterpret_cast<SceneObject*>(bits & ~kRootBit); }
        bool Root() const { return (bits & kRootBit) != 0; }
        void SetRoot(bool root) { bits = (bits & ~kRootBit) | static_cast<uintptr_t>(root); }
        explicit operator bool() const { return bits != 0; }

    private:
        static constexpr uintptr_t kRootBit = 1;
        uintptr_t bits = 0;
    };
    std::vector<ObjectEntry> objects;  // owning; null where freed
    std::vector<Component*> components;  // creation order; null where destroyed
    size_t freeObjectSlots = 0;
    size_t freeComponentSlots = 0;
    std::vector<Ref<Component>> pendingSetUps;
    std::vector<Ref<SceneObject>> destroyQueue;
    std::vector<Ref<Component>> componentDestroyQueue;
    struct DelayedDestroy {
        Ref<SceneObject> object;
        double dueTime;
    };
    std::vector<DelayedDestroy> delayedDestroys;
    // An object held across callbacks: its address, good while no object was freed since it
    // was taken (`objectsFreed` unchanged), and its handle for after that.
    struct HeldObject {
        SceneObject* object;
        Ref<SceneObject> ref;
    };
    SceneObject* Reach(const HeldObject& held, uint64_t freedWhenTaken) const {
        return objectsFreed == freedWhenTaken ? held.object : held.ref.Get();
    }
    uint64_t objectsFreed = 0;  // scene objects and components freed so far
    uint64_t reparentings = 0;  // changes of a transform's parent or place among its siblings
    std::vector<HeldObject> constructed;  // created during the open construction scope
    uint64_t freedWhenConstructionBegan = 0;
    // Storage kept between calls so that loads do not grow and free the same large lists.
    std::vector<HeldObject> destroyScratch;  // DestroyNow's hierarchy
    std::vector<Component*> cloneCopies;     // Instantiate's copies
    std::vector<EngineSystem*> systems;
    struct ServiceEntry {
        const std::type_info* type;
        std::unique_ptr<EngineService> service;
    };
    std::vector<ServiceEntry> services;
    int constructionDepth = 0;
    bool rendering = false;
    bool inFrame = false;
    bool quitRequested = false;
    bool shuttingDown = false;
};

// Facades for game code.
inline SceneObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr) {
    return Engine::Current().Instantiate(prefab, parent);
}
inline void Destroy(SceneObject& object) { Engine::Current().Destroy(object); }
inline void Destroy(SceneObject& object, double delaySeconds) {
    Engine::Current().Destroy(object, delaySeconds);
}

// RAII construction scope.
class ConstructionScope {
public:
    ConstructionScope() { Engine::Current().BeginConstruction(); }
    ~ConstructionScope() { Engine::Current().EndConstruction(); }
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;
};

}  // namespace engine
