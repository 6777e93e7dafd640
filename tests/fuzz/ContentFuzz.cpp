/*
 * Tries one fuzzed input on the content loader by writing it over a config file in a scratch
 * folder and reading that folder. A clean load and a ContentError both pass, but the error must
 * name a content file, begin with its path and stay on one line.
 */
#include "ContentFuzz.h"

#include "FuzzCheck.h"
#include "FuzzFiles.h"
#include "game/content/ContentError.h"
#include "game/content/ContentLoader.h"

#include <filesystem>
#include <string>

namespace fuzz {

void ContentFuzz::Run(const char* target, const char* mutatedFile, std::string_view bytes) {
    // One folder per process (one target), with the shipped files copied in once; each input
    // overwrites the mutated one.
    static const ScratchDirectory scratch(target);
    // Depends on scratch, so it must come after it. The files are copied on the first call alone;
    // passing a different mutatedFile later would leave the earlier mutation in place.
    static const std::filesystem::path folder = [&] {
        const std::filesystem::path shipped(RINGFALL_SOURCE_CONFIG_DIR);
        for (const char* file : {ContentLoader::gameFile, ContentLoader::levelsFile})
            std::filesystem::copy_file(shipped / file, scratch.Path() / file);
        return scratch.Path();
    }();
    const std::string gamePath = (folder / ContentLoader::gameFile).string();
    const std::string levelsPath = (folder / ContentLoader::levelsFile).string();
    WriteBytes(folder / mutatedFile, bytes);

    try {
        ContentLoader::ReadDirectory(folder.string());
    } catch (const ContentError& e) {
        const std::string line = e.what();
        Require(e.file == gamePath || e.file == levelsPath, target,
                "the error names \"{}\", not a content file: {}", Prefix(e.file), Prefix(line));
        Require(line.starts_with(e.file + ": "), target,
                "the error does not start with its file: {}", Prefix(line));
        Require(line.find_first_of("\r\n") == std::string::npos, target,
                "the error is more than one line: {}", Prefix(line));
    }
}

}  // namespace fuzz
