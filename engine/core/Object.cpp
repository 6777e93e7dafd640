/*
 * Keeps the process-wide table that tells whether an object still exists. Construction takes a
 * slot and stamps it with a fresh serial, and destruction empties the slot for reuse. Resolve
 * returns the object only while index and serial both match.
 */
#include "engine/core/Object.h"

#include <cassert>
#include <vector>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    uint64_t serial = 0;
};

struct Table {
    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    // Starts at 1 because serial 0 marks an empty slot and an unassigned Ref.
    uint64_t nextSerial = 1;
    uint32_t live = 0;
};

Table& GetTable() {
    static Table table;
    return table;
}

}  // namespace

Object::Object() { HandleTable::Acquire(this, handleIndex, serial); }
Object::Object(const Object&) { HandleTable::Acquire(this, handleIndex, serial); }
Object::~Object() { HandleTable::Release(handleIndex); }

void HandleTable::Acquire(Object* object, uint32_t& index, uint64_t& serial) {
    Table& t = GetTable();
    if (t.freeSlots.empty()) {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
    } else {
        index = t.freeSlots.back();
        t.freeSlots.pop_back();
    }
    serial = t.nextSerial++;
    t.slots[index] = {object, serial};
    ++t.live;
}

void HandleTable::Release(uint32_t index) {
    Table& t = GetTable();
    assert(index < t.slots.size());
    t.slots[index] = {};
    t.freeSlots.push_back(index);
    --t.live;
}

Object* HandleTable::Resolve(uint32_t index, uint64_t serial) {
    const Table& t = GetTable();
    if (index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[index];
    // If slot 3 held serial 7 and was reused with serial 8, a handle (3, 7) gets null.
    return s.serial == serial ? s.object : nullptr;
}

uint32_t HandleTable::LiveCount() { return GetTable().live; }

}  // namespace engine
