// Fuzz target of the content loader on game.json (the templates, skins and textures), read with
// the shipped levels.json, which is checked against it.

#include "ContentFuzz.h"
#include "game/content/ContentLoader.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ContentFuzz::Run("content-game", ContentLoader::gameFile,
                           std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
