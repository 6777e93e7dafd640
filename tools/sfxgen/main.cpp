// sfxgen: renders sound recipes to 16-bit 44.1 kHz WAV files. Run at build time over
// assets/sfx; see RecipeParser.h for the recipe format.
//
// Exit codes: 0 all written, 1 a recipe was rejected or a file could not be written (every
// recipe is still tried, each problem reported on stderr), 2 bad command line.

#include "tools/sfxgen/Sfxgen.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: sfxgen RECIPE... [-o FILE | --out-dir DIR] [--png FILE | --png-dir DIR]\n"
    "  -o FILE        write the WAV here (one recipe only)\n"
    "  --out-dir DIR  write NAME.wav for each recipe NAME.sfx (default: current folder)\n"
    "  --png FILE     draw the waveform and spectrogram (one recipe only)\n"
    "  --png-dir DIR  draw NAME.png for each recipe\n"
    "With --png or --png-dir and neither -o nor --out-dir, only the pictures are written.\n";

// An empty optional means the option was not given; ParseArgs relies on that to spot repeats, and
// Process to choose what to write.
struct Options {
    std::vector<fs::path> recipes;
    std::optional<fs::path> output, outDir, png, pngDir;
};

// Returns the exit code, so a caller can report and stop in one return statement.
int UsageError(const std::string& problem) {
    std::cerr << "sfxgen: " << problem << "\n" << kUsage;
    return 2;
}

// Parses argv into `options`; returns an exit code when the program should stop now.
std::optional<int> ParseArgs(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as the option's value and advances i past it, so the loop never
        // reads it as an option or a recipe, even if it starts with a dash. It refuses when
        // nothing follows or the slot is already filled, as in "-o a.wav -o b.wav".
        auto value = [&](std::optional<fs::path>& into) -> bool {
            if (i + 1 >= argc || into) {
                return false;
            }
            into = argv[++i];
            return true;
        };
        // Help ends parsing at once with code 0, so arguments after it are not checked.
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (arg == "-o" || arg == "--out-dir" || arg == "--png" || arg == "--png-dir") {
            std::optional<fs::path>& slot = arg == "-o"          ? options.output
                                            : arg == "--out-dir" ? options.outDir
                                            : arg == "--png"     ? options.png
                                                                 : options.pngDir;
            if (!value(slot)) {
                return UsageError(arg + " needs one value, given once");
            }
        } else if (!arg.empty() && arg[0] == '-') {
            return UsageError("unknown option " + arg);
        } else {
            options.recipes.emplace_back(arg);
        }
    }
    // The combined checks wait until the loop is done, because options and recipes may come in any
    // order.
    if (options.recipes.empty()) {
        return UsageError("no recipe given");
    }
    if (options.output && options.outDir) {
        return UsageError("-o and --out-dir exclude each other");
    }
    if (options.png && options.pngDir) {
        return UsageError("--png and --png-dir exclude each other");
    }
    // Both options name a single file, which several recipes would overwrite in turn.
    if ((options.output || options.png) && options.recipes.size() != 1) {
        return UsageError("-o and --png take one recipe; use --out-dir and --png-dir for several");
    }
    return std::nullopt;
}

// Loads, renders and writes one recipe. Any std::exception on the way becomes a line on stderr and
// a false result, so one bad recipe does not stop those after it.
bool Process(const fs::path& recipePath, const Options& options) {
    try {
        const sfxgen::Recipe recipe = sfxgen::LoadRecipe(recipePath);
        const sfxgen::AudioBuffer audio = sfxgen::Render(recipe);
        const std::string wavName = recipePath.stem().string() + ".wav";
        const bool pictures = options.png || options.pngDir;
        // The WAV is skipped only when pictures were asked for and no WAV destination was given.
        // For laser.sfx, "--png-dir pics" alone writes just pics/laser.png, adding "--out-dir out"
        // also writes out/laser.wav, and no options at all write ./laser.wav.
        if (options.output || options.outDir || !pictures) {
            const fs::path wav =
                options.output ? *options.output : options.outDir.value_or(".") / wavName;
            sfxgen::WriteWav(wav, audio);
        }
        if (pictures) {
            // If pictures are wanted and png is empty, pngDir must be set, so it can be
            // dereferenced here.
            const fs::path png = options.png
                                     ? *options.png
                                     : *options.pngDir / (recipePath.stem().string() + ".png");
            sfxgen::WritePlotPng(png, audio, wavName);
        }
        return true;
    } catch (const std::exception& e) {
        std::cerr << "sfxgen: " << e.what() << "\n";
        return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    // A returned code, 0 for help or 2 for a usage error, ends the program before any folder is
    // made.
    if (std::optional<int> code = ParseArgs(argc, argv, options)) {
        return *code;
    }
    // Folders are made up front, parents included, so a failure here exits with 1 before any
    // recipe is rendered.
    for (const std::optional<fs::path>& dir : {options.outDir, options.pngDir}) {
        std::error_code ec;
        // The is_directory test comes first because create_directories also returns false for a
        // folder that already exists.
        if (dir && !fs::is_directory(*dir) && !fs::create_directories(*dir, ec)) {
            std::cerr << "sfxgen: " << dir->string() << ": cannot create the folder ("
                      << ec.message() << ")\n";
            return 1;
        }
    }
    bool ok = true;
    for (const fs::path& recipe : options.recipes) {
        // Process stands left of && so that it runs for every recipe; the other way round, the
        // first failure would skip the rest.
        ok = Process(recipe, options) && ok;
    }
    return ok ? 0 : 1;
}
