#include "game/data/StoreKeys.h"

namespace {
std::string Compose(std::string_view prefix, int32_t number) {
    std::string key(prefix);
    key += std::to_string(number);  // plain decimal, no padding, '-' for a negative number
    return key;
}
}  // namespace

std::string StoreKeys::Purchased(int32_t skinIndex) {
    return Compose(purchasedPrefix, skinIndex);
}

std::string StoreKeys::Freedom(int32_t levelNumber) {
    return Compose(freedomPrefix, levelNumber);
}
