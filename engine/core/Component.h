#pragma once
// A behaviour attached to a scene object. The engine calls the hooks below under the lifecycle
// rules of the runtime: early set-up when the owner first becomes active in hierarchy, OnEnable
// and OnDisable at every change of "active and enabled", set-up before the first fixed step or
// frame update, and OnDestroy when the owner (or the component) is destroyed. Hooks are public
// so engine systems in other folders (physics delivers trigger enters) can call them; game code
// never calls them directly.

#include "engine/core/Object.h"

#include <memory>

namespace engine {

class SceneObject;
class Transform;
class Collider;
class CloneMap;

class Component : public Object {
public:
    Component() = default;
    // A copy carries the configured fields and the enabled flag, never the lifecycle state.
    Component(const Component& other) : Object(other), enabledFlag(other.enabledFlag) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    SceneObject& Owner() const { return *owner; }
    Transform& GetTransform() const;

    bool Enabled() const { return enabledFlag; }
    void SetEnabled(bool enabled);
    // Owner active in hierarchy and this component enabled.
    bool IsActiveAndEnabled() const;
    // Destroy() was called on it or its owner; it still exists until the end of the frame.
    bool IsBeingDestroyed() const;

    // Lifecycle hooks, called by the engine only.
    virtual void EarlySetUp() {}
    virtual void SetUp() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void FixedStep() {}
    virtual void FrameUpdate() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnGui() {}
    virtual void OnDestroy() {}

    // Cloning a live template: after every component of the hierarchy is copied, each copy may
    // redirect handles that pointed into the source hierarchy to the matching copies.
    virtual void RemapReferences(const CloneMap& /*map*/) {}

private:
    friend class Engine;
    friend class SceneObject;
    friend class CloneMap;

    using Cloner = std::unique_ptr<Component> (*)(const Component&);

    // Position in the engine's creation-ordered list; first, to fill Object's tail padding.
    uint32_t registryIndex = 0;
    SceneObject* owner = nullptr;
    Cloner cloner = nullptr;
    bool enabledFlag = true;
    bool awoken = false;           // early set-up has run
    bool started = false;          // set-up has run
    bool setUpQueued = false;      // waiting in the pending set-up list
    bool callbackEnabled = false;  // OnEnable ran and OnDisable has not since
    bool destroyQueued = false;
    bool isTransform = false;      // transforms take no part in the update lists
};

}  // namespace engine
