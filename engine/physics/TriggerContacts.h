#pragma once
// Internal: the collision algorithms of the trigger tests, kept from step to step. A Bullet
// contact test builds the algorithm of every pair it tries and frees it again (a compound's
// child table and work arrays come from the heap each time); a trigger meets the same few
// objects step after step, so each (trigger, object) pair keeps its algorithm, with a manifold
// of its own that Bullet's solver never sees, until one of its shapes changes, either object
// leaves the world, or the pair has not met for kKeepSteps steps. A pair that meets now and
// then (a unit's trigger passing the same piece every few seconds) is kept in between, so
// meeting it again allocates nothing.

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>

namespace engine::physics_detail {

class TriggerContacts {
public:
    static constexpr uint64_t kKeepSteps = 3000;  // a minute of 50 Hz steps

    explicit TriggerContacts(btCollisionDispatcher& dispatcher) : dispatcher(dispatcher) {}
    ~TriggerContacts() { Clear(); }
    TriggerContacts(const TriggerContacts&) = delete;
    TriggerContacts& operator=(const TriggerContacts&) = delete;

    // The closest-point algorithm of the pair (null when Bullet has none for these shapes),
    // marked as used in `step`.
    btCollisionAlgorithm* Algorithm(const btCollisionObjectWrapper& trigger,
                                    const btCollisionObjectWrapper& other, uint64_t step);
    // Drops every pair of `object` (it is leaving the world; its address may be reused).
    void Forget(const btCollisionObject* object);
    // Drops the pairs not used since `step` - kKeepSteps.
    void Sweep(uint64_t step);
    void Clear();
    size_t PairCount() const { return pairs.size(); }

private:
    using Key = std::pair<const btCollisionObject*, const btCollisionObject*>;
    struct KeyHash {
        size_t operator()(const Key& k) const {
            const size_t a = std::hash<const void*>()(k.first);
            return a ^ (std::hash<const void*>()(k.second) + 0x9e3779b97f4a7c15ull + (a << 6) +
                        (a >> 2));
        }
    };
    struct Pair {
        const btCollisionShape* triggerShape = nullptr;
        const btCollisionShape* otherShape = nullptr;
        std::unique_ptr<btPersistentManifold> manifold;
        btCollisionAlgorithm* algorithm = nullptr;
        uint64_t lastStep = 0;
    };
    void Free(Pair& pair);

    btCollisionDispatcher& dispatcher;
    std::unordered_map<Key, Pair, KeyHash> pairs;
};

}  // namespace engine::physics_detail
