#pragma once
// Base of everything that can die while others still point at it (scene objects and
// components). Each object owns a slot in a process-wide handle table; a `Ref<T>` names the
// slot and the serial the object had, so a stale handle resolves to null instead of dangling.
// Serials never repeat within a process, even across engine restarts.

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

namespace engine {

class Object {
public:
    Object();
    // A copy is a new object with its own handle; handles to the original keep naming it.
    Object(const Object&);
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    // Objects live in the object memory (ObjectMemory.h): a cloned hierarchy's objects share
    // one region, everything else is a heap block as usual.
    static void* operator new(size_t size);
    static void* operator new(size_t size, std::align_val_t alignment);
    static void operator delete(void* block) noexcept;
    static void operator delete(void* block, std::align_val_t alignment) noexcept;

    uint32_t HandleIndex() const { return handleIndex; }
    uint64_t Serial() const { return serial; }

private:
    // The serial first: the 4 bytes after the index are tail padding that a derived class fills
    // with its first field. Scene objects and components stay small enough that, with the object
    // memory's block header, they take the malloc size classes they took without it.
    uint64_t serial;
    uint32_t handleIndex;
};

// The handle table. Main thread only.
class HandleTable {
public:
    static Object* Resolve(uint32_t index, uint64_t serial);
    static uint32_t LiveCount();

private:
    friend class Object;
    static void Acquire(Object* object, uint32_t& index, uint64_t& serial);
    static void Release(uint32_t index);
};

// A weak handle: answers "does it still exist" and gives the object while it does.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object) {
            index = object->HandleIndex();
            serial = object->Serial();
        }
    }
    Ref(T& object) : Ref(&object) {}
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const {
        Object* o = serial ? HandleTable::Resolve(index, serial) : nullptr;
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool Alive() const { return Get() != nullptr; }
    // True when this handle once named an object (alive or not).
    bool Assigned() const { return serial != 0; }
    void Reset() { index = 0, serial = 0; }

    bool operator==(const Ref& other) const { return serial == other.serial; }
    bool operator==(const T* other) const {
        return other ? serial == other->Serial() : !Alive();
    }

private:
    uint32_t index = 0;
    uint64_t serial = 0;
};

}  // namespace engine
