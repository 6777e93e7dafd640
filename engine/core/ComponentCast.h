#pragma once
// ComponentCast<T>(component): what dynamic_cast<T*> gives, remembered per dynamic type. A
// component lookup tries every component of an object, and a failed dynamic_cast walks the
// class hierarchy comparing type names; here each lookup kind T keeps, for the last few
// concrete component types it met, whether they are a T and where the T sits inside them
// (fixed for a concrete type). After the first meeting a lookup costs a typeid and a few
// pointer compares.

#include "engine/core/Component.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

namespace engine {

namespace component_cast_detail {

struct CastMemo {
    static constexpr size_t kTypes = 8;
    static constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
    std::array<const std::type_info*, kTypes> types{};
    std::array<std::ptrdiff_t, kTypes> offsets{};
    size_t next = 0;
};

}  // namespace component_cast_detail

template <typename T>
T* ComponentCast(Component* c) {
    using component_cast_detail::CastMemo;
    if (!c)
        return nullptr;
    // One memo per lookup kind and thread: engines on other threads (tests) never share it.
    static thread_local CastMemo memo;
    const std::type_info* type = &typeid(*c);
    for (size_t i = 0; i < CastMemo::kTypes; ++i) {
        if (memo.types[i] != type)
            continue;
        if (memo.offsets[i] == CastMemo::kNotA)
            return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + memo.offsets[i]);
    }
    T* cast = dynamic_cast<T*>(c);
    const size_t slot = memo.next++ % CastMemo::kTypes;
    memo.types[slot] = type;
    memo.offsets[slot] = cast ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(c)
                              : CastMemo::kNotA;
    return cast;
}

}  // namespace engine
