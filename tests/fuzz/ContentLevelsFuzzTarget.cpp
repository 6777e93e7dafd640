// Fuzz target of the content loader on levels.json (the chance records), read with the shipped
// game.json it is checked against.

#include "ContentFuzz.h"
#include "game/content/ContentLoader.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ContentFuzz::Run("content-levels", ContentLoader::levelsFile,
                           std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
