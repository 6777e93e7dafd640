/*
 * Caches a closest-point algorithm for each ordered pair of trigger and object. Algorithm finds or
 * builds the entry and stamps it with the step; Sweep, Forget and Clear remove entries by age, by
 * object or altogether. Removal goes through Free because the dispatcher owns the algorithms'
 * memory, so the dispatcher must outlive this cache.
 */
#include "engine/physics/TriggerContacts.h"

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>

namespace engine::physics_detail {

btCollisionAlgorithm* TriggerContacts::Algorithm(const btCollisionObjectWrapper& trigger,
                                                 const btCollisionObjectWrapper& other,
                                                 uint64_t step) {
    const Key key{trigger.getCollisionObject(), other.getCollisionObject()};
    auto it = pairs.find(key);
    // An algorithm is made for two particular shapes, so a changed shape pointer drops the pair
    // and a new one is built below.
    if (it != pairs.end() && (it->second.triggerShape != trigger.getCollisionShape() ||
                              it->second.otherShape != other.getCollisionShape())) {
        Free(it->second);
        pairs.erase(it);
        it = pairs.end();
    }
    if (it == pairs.end()) {
        Pair made;
        made.triggerShape = trigger.getCollisionShape();
        made.otherShape = other.getCollisionShape();
        // Never registered with the dispatcher: the solver's islands do not see it, and it
        // holds no points (the trigger query reads them as they are found).
        made.manifold = std::make_unique<btPersistentManifold>(
            key.first, key.second, 0, gContactBreakingThreshold, gContactBreakingThreshold);
        made.algorithm = dispatcher.findAlgorithm(&trigger, &other, made.manifold.get(),
                                                  BT_CLOSEST_POINT_ALGORITHMS);
        it = pairs.emplace(key, std::move(made)).first;
    }
    it->second.lastStep = step;
    return it->second.algorithm;
}

void TriggerContacts::Forget(const btCollisionObject* object) {
    for (auto it = pairs.begin(); it != pairs.end();) {
        if (it->first.first == object || it->first.second == object) {
            Free(it->second);
            it = pairs.erase(it);
        } else {
            ++it;
        }
    }
}

void TriggerContacts::Sweep(uint64_t step) {
    for (auto it = pairs.begin(); it != pairs.end();) {
        // Adding on the left avoids unsigned wraparound in the first steps. A pair last used at
        // step 10 survives step 3010 and goes at 3011.
        if (it->second.lastStep + kKeepSteps < step) {
            Free(it->second);
            it = pairs.erase(it);
        } else {
            ++it;
        }
    }
}

void TriggerContacts::Clear() {
    for (auto& [key, pair] : pairs)
        Free(pair);
    pairs.clear();
}

void TriggerContacts::Free(Pair& pair) {
    if (pair.algorithm) {
        // The dispatcher allocated this memory, so the destructor is run by hand and the block
        // handed back. The manifold goes last because the algorithm was built with a pointer to
        // it.
        pair.algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(pair.algorithm);
        pair.algorithm = nullptr;
    }
    pair.manifold.reset();
}

}  // namespace engine::physics_detail
