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
    friend class CloneMap;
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

// Copies of source objects made by cloning, for `Component::RemapReferences`. It keeps only the
// cloned root and its copy: a copy is found by its source's path from the root (child
// positions, and among an object's components the position counting only those that were
// copied), so a clone costs nothing per object and an answer costs a walk up the source's
// ancestors. Answers hold while both hierarchies are as the clone left them, which is the case
// during the remapping.
class CloneMap {
public:
    // The copy of `source` if it lies in the cloned hierarchy, else `source` itself.
    Object* Map(Object* source) const;
    template <typename T>
    void Remap(Ref<T>& ref) const {
        if (T* t = ref.Get()) ref = Ref<T>(MapAs(t));
    }
    template <typename T>
    T* Remap(T* p) const {
        return p ? MapAs(p) : nullptr;
    }

private:
    friend class Engine;
    // Whether cloning copies `component` (the copy skips one queued for destruction and one
    // that cannot be copied).
    static bool Copies(const Component& component) {
        return !component.destroyQueued && component.cloner;
    }
    CloneMap(const SceneObject& source, SceneObject& copy) : source(&source), copy(&copy) {}

    // A handle's kind is known where it is remapped: components and objects skip the run-time
    // look at what `Map` was given.
    template <typename T>
    T* MapAs(T* p) const {
        if constexpr (std::is_base_of_v<Component, T>) {
            Component* c = CopyOf(*p);
            return c ? static_cast<T*>(c) : p;
        } else if constexpr (std::is_base_of_v<SceneObject, T>) {
            SceneObject* o = CopyOf(*p);
            return o ? static_cast<T*>(o) : p;
        } else {
            return static_cast<T*>(Map(p));
        }
    }
    // The copies, or null outside the cloned hierarchy (or not copied).
    SceneObject* CopyOf(const SceneObject& object) const;
    Component* CopyOf(const Component& component) const;

    const SceneObject* source;
    SceneObject* copy;
};

}  // namespace engine
