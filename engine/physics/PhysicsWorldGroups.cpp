// PhysicsWorldImpl: the static groups, one compound collision object per parent and layer
// holding the solid static colliders below it.

#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/WorldFrame.h"

#include <algorithm>

namespace engine::physics_detail {
namespace {

// Groups of at most this many children (by their parent's child count when the group is
// made) have no bounds tree.
constexpr int kGroupWithoutTree = 64;

}  // namespace

bool PhysicsWorldImpl::KeyBefore(const std::pair<GroupKey, StaticGroup*>& entry,
                                 const GroupKey& key) {
    return entry.first < key;
}

void PhysicsWorldImpl::ForgetGroupKey(const StaticGroup& g) {
    const GroupKey key(g.parentSerial, g.layer);
    const auto at = std::lower_bound(groupsByKey.begin(), groupsByKey.end(), key, KeyBefore);
    if (at != groupsByKey.end() && at->first == key)
        groupsByKey.erase(at);
}

bool PhysicsWorldImpl::SpareBefore(const SpareCompound& s, std::pair<bool, int> kind) {
    return s.tree != kind.first ? s.tree < kind.first : s.capacity < kind.second;
}

// ---- static groups ----

StaticGroup& PhysicsWorldImpl::GroupFor(const Transform& parent, int layer) {
    // The pieces of one parent come one after another: the last group found answers first.
    if (lastGroup && lastGroup->parentSerial == parent.Serial() && lastGroup->layer == layer)
        return *lastGroup;
    const GroupKey key(parent.Serial(), layer);
    const auto at = std::lower_bound(groupsByKey.begin(), groupsByKey.end(), key, KeyBefore);
    if (at != groupsByKey.end() && at->first == key) {
        lastGroup = at->second;
        return *at->second;
    }
    // Room for every child of the parent: the pieces of a platform join one after another.
    // A group of a few dozen children goes without Bullet's bounds tree: contact tests then
    // check each child's bounds in turn, about what walking the tree costs, and building the
    // tree at every level load (a node and a descent per child) costs far more.
    const int capacity = static_cast<int>(parent.ChildCount());
    std::unique_ptr<StaticGroup> g = SpareGroup(capacity, capacity > kGroupWithoutTree);
    g->parent = Ref<Transform>(const_cast<Transform*>(&parent));
    g->parentSerial = parent.Serial();
    g->layer = layer;
    g->children.reserve(parent.ChildCount());
    g->object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    g->object->forceActivationState(ISLAND_SLEEPING);
    const Frame f = FrameOf(parent, glm::vec3(0));
    g->origin = f.origin;
    g->rotation = f.rotation;
    g->scale = f.scale;
    g->seenVersion = parent.WorldVersion();
    g->index = groups.size();
    StaticGroup& made = *g;
    lastGroup = &made;
    groupsByKey.insert(at, {key, g.get()});
    groups.push_back(std::move(g));
    return made;
}

namespace {

bool GroupParentGoing(const StaticGroup& g) {
    const Transform* parent = g.parent.Get();
    return !parent || parent->Owner().DestructionRunning();
}

}  // namespace

void PhysicsWorldImpl::RemoveFromGroup(ColliderProxy& p) {
    StaticGroup& g = *p.group;
    p.group = nullptr;
    if (!g.dropped && GroupParentGoing(g)) {
        // The parent goes with everything below it before the next step (a platform
        // destroyed, a level unloaded): the group leaves the world at once and is never
        // looked at again, so its children need not come out one by one. A collider placed
        // below the parent from now on would start a group of its own.
        if (g.inWorld) {
            world.removeCollisionObject(g.object.get());
            g.inWorld = false;
        }
        g.dropped = true;
        g.stillRegistered = g.children.size();
        ForgetGroupKey(g);
        if (lastGroup == &g)
            lastGroup = nullptr;
    }
    if (g.dropped) {
        if (--g.stillRegistered > 0)
            return;
    } else {
        // Bullet moves the last child into the gap; the list mirrors it.
        const auto i = static_cast<size_t>(
            std::find(g.children.begin(), g.children.end(), &p) - g.children.begin());
        g.compound->removeChildShapeByIndex(static_cast<int>(i));
        g.childrenDirty = true;
        g.children[i] = g.children.back();
        g.children.pop_back();
        if (!g.children.empty())
            return;
    }
    if (g.inWorld)
        world.removeCollisionObject(g.object.get());
    triggerContacts.Forget(g.object.get());
    if (!g.dropped)
        ForgetGroupKey(g);
    if (lastGroup == &g)
        lastGroup = nullptr;
    const size_t at = g.index;
    std::unique_ptr<StaticGroup> gone = std::move(groups[at]);
    if (at + 1 != groups.size()) {
        groups[at] = std::move(groups.back());
        groups[at]->index = at;
    }
    groups.pop_back();
    KeepSpareGroup(std::move(gone));
}

std::unique_ptr<StaticGroup> PhysicsWorldImpl::SpareGroup(int capacity, bool tree) {
    // The tightest spare that holds `capacity` children without growing, with the same kind
    // of compound (Bullet's bounds tree is chosen when a compound is made).
    const auto best = std::lower_bound(spareGroups.begin(), spareGroups.end(),
                                       std::pair(tree, capacity), SpareBefore);
    if (best == spareGroups.end() || best->tree != tree) {
        auto g = std::make_unique<StaticGroup>();
        g->compound = std::make_unique<GroupCompound>(tree, capacity);
        g->capacity = capacity;
        g->object = std::unique_ptr<btCollisionObject>(new btCollisionObject());
        g->object->setUserPointer(static_cast<WorldEntry*>(g.get()));
        g->object->setCollisionShape(g->compound.get());
        return g;
    }
    std::unique_ptr<StaticGroup> g = std::move(best->group);
    spareGroups.erase(best);
    return g;
}

void PhysicsWorldImpl::KeepSpareGroup(std::unique_ptr<StaticGroup> g) {
    // Out of the world; a dropped group's compound may still list children.
    g->compound->RemoveAllChildren();
    StaticGroup fresh;
    fresh.compound = std::move(g->compound);
    fresh.object = std::move(g->object);
    fresh.capacity = g->capacity;
    fresh.children = std::move(g->children);
    fresh.children.clear();
    *g = std::move(fresh);
    const bool tree = g->compound->getDynamicAabbTree() != nullptr;
    const int capacity = g->capacity;
    if (spareGroups.size() < kSpareGroups) {
        const auto at = std::lower_bound(spareGroups.begin(), spareGroups.end(),
                                         std::pair(tree, capacity), SpareBefore);
        spareGroups.insert(at, {std::move(g), capacity, tree});
    }
}

void PhysicsWorldImpl::SyncGroupFrame(StaticGroup& g) {
    const Transform* parent = g.parent.Get();
    if (g.dropped || !parent || parent->WorldVersion() == g.seenVersion)
        return;
    const Frame f = FrameOf(*parent, glm::vec3(0));
    g.origin = f.origin;
    g.rotation = f.rotation;
    g.seenVersion = parent->WorldVersion();
    if (f.scale != g.scale) {
        // The children's poses in the parent's frame and their sizes scale with it.
        g.scale = f.scale;
        for (ColliderProxy* c : g.children)
            c->frameDirty = true;
    }
    g.object->setWorldTransform(ToBt(g.origin, g.rotation));
    g.boundsDirty = true;
}

void PhysicsWorldImpl::FinishGroup(StaticGroup& g) {
    if (g.dropped)
        return;
    if (g.childrenDirty) {
        g.compound->recalculateLocalAabb();
        g.childrenDirty = false;
        g.boundsDirty = true;
    }
    // A group entering at this step takes its bounds when it is added.
    if (g.boundsDirty && g.inWorld && g.object->getBroadphaseHandle()) {
        world.updateSingleAabb(g.object.get());
        g.boundsDirty = false;
    }
}

}  // namespace engine::physics_detail
