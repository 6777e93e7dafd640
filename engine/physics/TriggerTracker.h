#pragma once
// Internal: the enter bookkeeping of trigger overlaps. Each step the world reports every
// overlapping pair it finds (in any order, duplicates allowed); the tracker keeps the set of
// the previous step and hands out the pairs that are new, ordered by their colliders' serials.

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

#include <cstdint>
#include <vector>

namespace engine::physics_detail {

struct TriggerPair {
    uint64_t first = 0;  // the lower collider serial
    uint64_t second = 0;
    Ref<Collider> a;  // the collider with serial `first`
    Ref<Collider> b;

    bool SameKey(const TriggerPair& o) const { return first == o.first && second == o.second; }
    bool KeyLess(const TriggerPair& o) const {
        return first != o.first ? first < o.first : second < o.second;
    }
};

class TriggerTracker {
public:
    void BeginStep() { current.clear(); }
    void Add(Collider& x, uint64_t xSerial, Collider& y, uint64_t ySerial);
    // Ends the step: the pairs overlapping now that did not overlap at the previous step.
    const std::vector<TriggerPair>& EndStep();
    // A collider left the world: its pairs end, so overlapping again later is a new enter.
    void Forget(uint64_t serial);

private:
    std::vector<TriggerPair> previous;  // sorted, unique
    std::vector<TriggerPair> current;
    std::vector<TriggerPair> entered;
};

}  // namespace engine::physics_detail
