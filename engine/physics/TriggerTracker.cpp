/*
 * Finds newly begun trigger overlaps by comparing the sorted pair sets of two steps. Each step
 * calls BeginStep, then Add for each overlap, then EndStep, which keeps the set in `previous` for
 * the next comparison.
 */
#include "engine/physics/TriggerTracker.h"

#include <algorithm>

namespace engine::physics_detail {

void TriggerTracker::Add(Collider& x, uint64_t xSerial, Collider& y, uint64_t ySerial) {
    // Ordering by serial makes reports (7, 3) and (3, 7) the same key, so EndStep merges them.
    if (xSerial < ySerial) {
        current.push_back({xSerial, ySerial, Ref<Collider>(x), Ref<Collider>(y)});
    } else {
        current.push_back({ySerial, xSerial, Ref<Collider>(y), Ref<Collider>(x)});
    }
}

const std::vector<TriggerPair>& TriggerTracker::EndStep() {
    auto less = [](const TriggerPair& l, const TriggerPair& r) { return l.KeyLess(r); };
    std::sort(current.begin(), current.end(), less);
    current.erase(
        std::unique(current.begin(), current.end(),
                    [](const TriggerPair& l, const TriggerPair& r) { return l.SameKey(r); }),
        current.end());
    entered.clear();
    std::set_difference(current.begin(), current.end(), previous.begin(), previous.end(),
                        std::back_inserter(entered), less);
    previous.swap(current);
    return entered;
}

void TriggerTracker::Forget(uint64_t serial) {
    // Erasing keeps the remaining order, so `previous` stays sorted as set_difference requires.
    std::erase_if(previous, [serial](const TriggerPair& p) {
        return p.first == serial || p.second == serial;
    });
}

}  // namespace engine::physics_detail
