#pragma once
// The content loader run on one mutated content file beside the shipped other one, as the game
// reads them (ContentLoader::ReadDirectory on a folder). What must hold for any bytes: the
// loader returns the recipes, or throws a ContentError whose one-line message starts with the
// path of one of the two files; any other exception, a crash or a hang is a failing input.

#include <string_view>

namespace fuzz {

class ContentFuzz {
public:
    // `mutatedFile` is ContentLoader::gameFile or ContentLoader::levelsFile; the other file is
    // the shipped one (RINGFALL_SOURCE_CONFIG_DIR).
    static void Run(const char* target, const char* mutatedFile, std::string_view bytes);
};

}  // namespace fuzz
