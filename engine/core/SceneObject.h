#pragma once
// A node of the scene: name, layer, own active flag, a transform and an ordered list of owned
// components. The engine owns every scene object; everybody else holds `Ref`s.

#include "engine/core/Component.h"
#include "engine/core/ComponentCast.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class SceneObject : public Object {
public:
    // Creates an object under `parent` (or at the root) with a plain transform, active.
    // Outside a construction scope its components wake as soon as they are added.
    static SceneObject& Create(std::string name, Transform* parent = nullptr);
    // Same, with a derived transform (a UI rect transform).
    static SceneObject& Create(std::string name, Transform* parent,
                               std::unique_ptr<Transform> transform);

    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    int layer = 0;  // first, to fill Object's tail padding
    std::string name;

    Transform& GetTransform() const { return *transform; }
    template <typename T = Transform>
    T& GetTransformAs() const {
        return static_cast<T&>(*transform);
    }

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool active);

    // Adds a component. If the object is active in hierarchy (and not under construction), the
    // component runs its early set-up and OnEnable inside this call.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Component::Cloner cloner = nullptr;
        if constexpr (std::is_copy_constructible_v<T>) {
            cloner = [](const Component& c) -> std::unique_ptr<Component> {
                return std::make_unique<T>(static_cast<const T&>(c));
            };
        }
        Attach(std::move(component), cloner);
        return ref;
    }

    // The first component of kind T on this object (not destroyed), or null.
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components) {
            if (auto* t = ComponentCast<T>(c.get()); t && !c->destroyQueued) return t;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components) {
            if (auto* t = ComponentCast<T>(c.get()); t && !c->destroyQueued) out.push_back(t);
        }
        return out;
    }
    // Depth-first, the object itself first. Inactive objects are skipped unless asked for.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform->Children()) {
            if (T* t = child->Owner().GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy) return;
        for (const auto& c : components) {
            if (auto* t = ComponentCast<T>(c.get()); t && !c->destroyQueued) out.push_back(t);
        }
        for (Transform* child : transform->Children()) {
            child->Owner().GetComponentsInChildren<T>(out, includeInactive);
        }
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }

    size_t ComponentCount() const { return components.size(); }
    Component& GetComponentAt(size_t i) const { return *components[i]; }

    // Keeps this object (a root; a child is moved to the root keeping its world pose) and its
    // hierarchy alive across scene loads.
    void MarkSurviveSceneLoads();
    bool SurvivesSceneLoads() const { return surviveSceneLoads; }
    bool IsBeingDestroyed() const { return destroyQueued; }
    // Its destruction runs now (the OnDisable and OnDestroy calls of its hierarchy): it and
    // everything below it are freed before anything else of the frame runs.
    bool DestructionRunning() const { return dying; }
    // Descendant by path of names separated by '/', or null.
    SceneObject* FindChild(std::string_view path) const;

private:
    friend class Engine;
    friend class Component;
    friend class Transform;
    SceneObject(std::string name, std::unique_ptr<Transform> transform);
    void Attach(std::unique_ptr<Component> component, Component::Cloner cloner);
    void RecomputeActiveInHierarchy();
    // Called on every change to what a clone of this object's hierarchy allocates (its
    // component list, a component queued for destruction, its children): the sizes known for
    // it and its ancestors are stale. A size is known only where it is known for the whole
    // hierarchy below, so the walk up stops at the first object that has none.
    void ForgetCloneFootprint();

    using ComponentPtr = std::unique_ptr<Component>;
    using ComponentList = std::vector<ComponentPtr, object_memory::Allocator<ComponentPtr>>;

    std::unique_ptr<Transform> transform;
    ComponentList components;  // in the object memory with the components themselves
    uint32_t registryIndex = 0;  // position in the engine's object list
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool underConstruction = false;
    bool surviveSceneLoads = false;
    bool destroyQueued = false;  // Destroy() called; still alive until the end of the frame
    bool dying = false;          // being destroyed now: counts as inactive
    // Bytes a clone of this hierarchy takes in a region, kept from the last clone's sizing;
    // 0 while not known (an object's own block is never empty). Fills the tail padding.
    mutable uint32_t cloneFootprint = 0;
};

// Copies of source objects made by cloning, for `Component::RemapReferences`. Kept by the
// source's handle index (a slot names its source by serial), so filling and asking are
// constant time whatever the size of the hierarchy.
class CloneMap {
public:
    // The copy of `source` if it lies in the cloned hierarchy, else `source` itself.
    Object* Map(Object* source) const;
    template <typename T>
    void Remap(Ref<T>& ref) const {
        if (T* t = ref.Get()) ref = Ref<T>(static_cast<T*>(Map(t)));
    }
    template <typename T>
    T* Remap(T* p) const {
        return p ? static_cast<T*>(Map(p)) : nullptr;
    }

private:
    friend class Engine;
    struct Slot {
        uint64_t serial = 0;
        Object* copy = nullptr;
    };
    void Add(Object* source, Object* copy);
    // Forgets every pair and keeps the storage for the next clone.
    void Clear();

    std::vector<Slot> slots;      // by the source's handle index
    std::vector<uint32_t> used;   // the slots filled
};

}  // namespace engine
