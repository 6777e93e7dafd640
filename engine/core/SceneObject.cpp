/*
 * Creates scene nodes, attaches their components, carries active state down the tree and finds the
 * clone of a given object or component. A new object is registered with the current engine before
 * it is linked under its parent, and a component is registered before it is synced. Each object
 * caches whether it is active in the hierarchy; SetActive and re-parenting refresh that cache for
 * the subtree and then sync the components of the objects that changed. Objects under construction
 * are left out of this syncing.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>

namespace engine {

SceneObject::SceneObject(std::string objectName, std::unique_ptr<Transform> t)
    : name(std::move(objectName)), transform(std::move(t)) {
    transform->owner = this;
    transform->isTransform = true;
}

// The loop fixes the order, last attached first, which the vector's own destructor would leave
// open.
SceneObject::~SceneObject() {
    // Components go first (they may still look at the transform), then the transform.
    while (!components.empty()) components.pop_back();
}

SceneObject& SceneObject::Create(std::string name, Transform* parent) {
    return Create(std::move(name), parent, std::make_unique<Transform>());
}

SceneObject& SceneObject::Create(std::string name, Transform* parent,
                                 std::unique_ptr<Transform> transform) {
    Engine& engine = Engine::Current();
    auto* object = new SceneObject(std::move(name), std::move(transform));
    // The flag says whether the object starts as a root; later moves to or from the root report it
    // through MarkRoot.
    engine.RegisterObject(object, !parent);
    if (engine.Constructing()) {
        object->underConstruction = true;
        engine.constructed.push_back({object, Ref<SceneObject>(object)});
    }
    if (parent) {
        object->transform->parent = parent;
        parent->children.push_back(object->transform.get());
        parent->Owner().ForgetCloneFootprint();
        // A new object's own flag is true, so the parent's state alone decides the result.
        object->activeInHierarchy = parent->Owner().activeInHierarchy;
    }
    return *object;
}

void SceneObject::Attach(std::unique_ptr<Component> component, Component::Cloner cloner) {
    Component* c = component.get();
    c->owner = this;
    c->cloner = cloner;
    // The component joins the list before it is synced, so a callback run by the sync already
    // finds it through GetComponent.
    components.push_back(std::move(component));
    ForgetCloneFootprint();
    Engine& engine = Engine::Current();
    engine.RegisterComponent(c);
    if (!underConstruction) engine.SyncComponent(*c);
}

void SceneObject::SetActive(bool active) {
    if (activeSelf == active) return;
    activeSelf = active;
    RecomputeActiveInHierarchy();
}

void SceneObject::RecomputeActiveInHierarchy() {
    const Transform* parent = transform->Parent();
    bool now = activeSelf && (!parent || parent->Owner().activeInHierarchy) && !dying;
    if (now == activeInHierarchy) return;

    // Update every flag of the subtree first, then run callbacks, so a callback sees a
    // consistent hierarchy; callbacks that change state again are handled by the idempotent
    // per-component sync.
    std::vector<Ref<SceneObject>> changed;
    auto update = [&changed](auto&& self, SceneObject& o, bool parentActive) -> void {
        bool n = o.activeSelf && parentActive && !o.dying;
        // An unchanged flag ends the descent, because everything below depends only on it. If a
        // parent is switched off above a child that was already off itself, that child's subtree
        // is not visited.
        if (n == o.activeInHierarchy) return;
        o.activeInHierarchy = n;
        changed.emplace_back(&o);
        for (Transform* child : o.transform->Children()) self(self, child->Owner(), n);
    };
    update(update, *this, !parent || parent->Owner().activeInHierarchy);

    Engine& engine = Engine::Current();
    // A callback may destroy objects later in the list, hence handles that are looked up again at
    // each turn.
    for (const Ref<SceneObject>& ref : changed) {
        SceneObject* o = ref.Get();
        if (!o || o->underConstruction) continue;
        // Indexing with the size read at each pass survives a callback that adds a component and
        // so reallocates the list.
        for (size_t i = 0; i < o->components.size(); ++i) engine.SyncComponent(*o->components[i]);
    }
}

void SceneObject::MarkSurviveSceneLoads() {
    if (transform->Parent()) transform->SetParent(nullptr, true);
    surviveSceneLoads = true;
}

// Each part takes the first child of that name and never goes back to try a namesake. For "a/b"
// the first pass finds "a" and leaves "b", the second finds "b" and leaves nothing. An empty path
// gives the object itself.
SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        Transform* t = current->transform->Find(part);
        if (!t) return nullptr;
        current = &t->Owner();
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(current);
}

Object* CloneMap::Map(Object* source) const {
    if (auto* c = dynamic_cast<Component*>(source)) {
        Component* copied = CopyOf(*c);
        return copied ? copied : source;
    }
    if (auto* o = dynamic_cast<SceneObject*>(source)) {
        SceneObject* copied = CopyOf(*o);
        return copied ? copied : source;
    }
    return source;
}

// Climbs to the cloned root, then comes back down by child positions. For a source at root, child
// 1, child 0, the result is child 0 of child 1 of the copy. Reaching a parentless object other
// than the cloned root means the source lies outside, which gives null.
SceneObject* CloneMap::CopyOf(const SceneObject& object) const {
    if (&object == source) return copy;
    const Transform* parent = object.transform->Parent();
    if (!parent) return nullptr;
    SceneObject* parentCopy = CopyOf(parent->Owner());
    if (!parentCopy) return nullptr;
    // The copy's children are the copies of the source's, in the same order.
    const Transform::ChildList& siblings = parent->Children();
    const size_t at = static_cast<size_t>(
        std::find(siblings.begin(), siblings.end(), object.transform.get()) - siblings.begin());
    const Transform::ChildList& copies = parentCopy->transform->Children();
    assert(at < copies.size() && copies.size() == siblings.size());
    return at < copies.size() ? &copies[at]->Owner() : nullptr;
}

Component* CloneMap::CopyOf(const Component& component) const {
    SceneObject* owner = component.owner;
    SceneObject* ownerCopy = owner ? CopyOf(*owner) : nullptr;
    if (!ownerCopy) return nullptr;
    // The transform is not in the component list, so it has to be answered before the counting
    // below.
    if (component.isTransform) return ownerCopy->transform.get();
    if (!Copies(component)) return nullptr;
    size_t at = 0;
    // Counts the copied components in front of this one. With three components of which the second
    // is queued for destruction, the third has position 1 in the copy.
    for (const auto& c : owner->components) {
        if (c.get() == &component) break;
        if (Copies(*c)) ++at;
    }
    assert(at < ownerCopy->components.size());
    return at < ownerCopy->components.size() ? ownerCopy->components[at].get() : nullptr;
}

void SceneObject::ForgetCloneFootprint() {
    for (SceneObject* o = this; o && o->cloneFootprint != 0;) {
        o->cloneFootprint = 0;
        Transform* up = o->transform->Parent();
        o = up ? &up->Owner() : nullptr;
    }
}

Transform& Component::GetTransform() const { return owner->GetTransform(); }

void Component::SetEnabled(bool enabled) {
    if (enabledFlag == enabled) return;
    enabledFlag = enabled;
    // Without an owner only the flag is stored, and Attach syncs the component later. A transform
    // is never synced.
    if (owner && !isTransform && !owner->underConstruction) Engine::Current().SyncComponent(*this);
}

bool Component::IsActiveAndEnabled() const { return callbackEnabled; }

bool Component::IsBeingDestroyed() const {
    return destroyQueued || (owner && owner->destroyQueued);
}

}  // namespace engine
