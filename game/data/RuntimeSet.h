#pragma once
// A shared list of the live members of one kind, in insertion order, each at most once.
// Members add themselves when they become active and remove themselves when they stop being
// active (so a set never holds members of a previous scene). Membership is by identity; the
// list holds weak handles, never owning anything.
//
// A set is a configuration asset: one instance is shared (std::shared_ptr) by the tower and
// every member of its kind.

#include "engine/core/Object.h"

#include <algorithm>
#include <vector>

template <typename T>
class RuntimeSet {
public:
    std::vector<engine::Ref<T>> items;

    // Appends `thing` unless it is already a member.
    void Add(T& thing) {
        if (!Contains(thing))
            items.emplace_back(&thing);
    }
    // Removes `thing` if it is a member; the others keep their order.
    void Remove(T& thing) {
        auto it = std::find(items.begin(), items.end(), engine::Ref<T>(&thing));
        if (it != items.end())
            items.erase(it);
    }
    bool Contains(T& thing) const {
        return std::find(items.begin(), items.end(), engine::Ref<T>(&thing)) != items.end();
    }
};
