// The ringfall binary: parses the command line, sets up the engine and runs it.

#include "engine/audio/AudioSystem.h"
#include "engine/core/Core.h"
#include "engine/platform/DesktopNativeLayer.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Url.h"
#include "engine/platform/WindowOptions.h"
#include "engine/platform/WindowRunner.h"
#include "engine/script/HeadlessRunner.h"
#include "engine/script/ScriptRunner.h"
#include "engine/script/SessionRecorder.h"
#include "engine/store/Prefs.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/bridge/Const.h"
#include "game/data/StoreKeys.h"
#include "game/debug/GameDumpSections.h"
#include "game/debug/TowerDump.h"
#include "game/prefabs/GameContent.h"
#include "game/scene/MenuSettings.h"
#include "game/scene/SampleScene.h"
#include "game/tower/Level.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace {

// Turns the command line into one Options value and runs the game from it in one of several ways.
// The main function parses the flags, adds the environment's server URL, refuses combinations that
// clash and hands the result to Run, which picks the tower dump, a scripted session, a window, the
// autoplay player or a plain count of headless frames. The paths share an order: content is
// prepared first, then the progress store is put in use, then --level writes into that store, and
// only then is the scene loaded. Bad flags and bad scripts end with exit code 2, failures met
// later mostly with 1.
struct Options {
    bool headless = false;
    // Empty means the flag was not given, which is different from a given value that equals the
    // default. Run relies on this for the seed, the frame count and the frame length: a flag comes
    // first, then the script's value, then the built-in default.
    std::optional<uint64_t> seed;
    std::string dataDir;
    std::optional<uint64_t> frames;
    std::optional<double> frameDt;
    std::string scriptFile;
    std::string dumpStateFile;
    std::optional<int32_t> level;
    bool dumpTower = false;
    std::string windowSize;
    std::string screenshotFile;
    std::optional<float> renderScale;
    std::string recordFile;
    std::string assetsDir;
    bool fps = false;
    bool fpsGui = false;
    bool debugCoins = false;
    std::string packageId{MenuSettings::kDefaultPackageId};
    std::string javaPlayerClass{engine::JavaBridgeService::kDefaultPlayerClass};
    engine::AdFill ads = engine::AdFill::Fill;
    std::string serverUrl;  // --server-url, else RINGFALL_SERVER_URL
    std::string serverCa;
    // --autoplay [N] and the player's settings.
    bool autoplay = false;
    // The flags write straight into these settings, except the reaction delay, which main reads in
    // milliseconds and converts after parsing.
    autoplay::AutoPlayerSettings player;
};

// Runs without a frame count stop after this many frames while there is no window.
constexpr uint64_t kDefaultHeadlessFrames = 600;
// With the default frame count this makes 600 / 60 = 10 seconds of game time.
constexpr double kDefaultFrameDt = 1.0 / 60.0;
// Levels the autoplay player plays when the game was started without a display.
constexpr int32_t kNoDisplayLevels = 3;

// Outside text quoted in a usage line: a flag's value may be any length.
std::string Shortened(const std::string& value) {
    // Counted in bytes. A value of 24 bytes is quoted whole; one of 30 shows its first 24 followed
    // by three dots.
    constexpr size_t kShown = 24;
    return value.size() <= kShown ? value : value.substr(0, kShown) + "...";
}

// --seed: a decimal integer that fits in 64 bits, nothing else (no sign, fraction or exponent,
// which a number conversion would quietly round).
std::string CheckSeed(const std::string& value) {
    // The largest 64-bit value has 20 digits, so a longer text is refused without converting it,
    // even when the extra digits are leading zeros. The digit test also keeps out a minus sign,
    // which strtoull would accept and wrap around.
    const bool digits = !value.empty() && value.size() <= 20 &&
                        value.find_first_not_of("0123456789") == std::string::npos;
    if (digits) {
        // strtoull reports overflow through errno and leaves it alone on success, so a stale value
        // must be cleared first. Twenty nines pass the length test above and are caught here.
        errno = 0;
        std::strtoull(value.c_str(), nullptr, 10);
        if (errno == 0)
            return {};  // not past 2^64 - 1
    }
    // Like the other flag checks, this follows the CLI11 convention: an empty string accepts the
    // value, and other text becomes the parse error that main passes to Usage.
    return "expected an integer from 0 to 18446744073709551615, got \"" + Shortened(value) + "\"";
}

// --frame-dt: seconds in the range scripts keep to; NaN and infinities are no length.
std::string CheckFrameSeconds(const std::string& value) {
    char* end = nullptr;
    const double seconds = std::strtod(value.c_str(), &end);
    // The conversion has to consume the whole text. For "0.01s" it stops at the "s", one short of
    // the end, and the value is refused instead of being read as 0.01.
    const bool number = !value.empty() && end == value.c_str() + value.size();
    // NaN fails both comparisons and infinity fails the upper one, so neither needs a test of its
    // own.
    if (number && seconds >= engine::kMinFrameSeconds && seconds <= engine::kMaxFrameSeconds)
        return {};
    return "expected seconds from 0.0001 to 1, got \"" + Shortened(value) + "\"";
}

// A number flag: a finite decimal number from `lo` to `hi` (a range check alone lets "nan" by).
std::function<std::string(const std::string&)> CheckNumberIn(double lo, double hi) {
    // The bounds are captured by value because the check is kept by the parser and runs long after
    // this call has returned.
    return [lo, hi](const std::string& value) -> std::string {
        char* end = nullptr;
        const double number = std::strtod(value.c_str(), &end);
        const bool whole = !value.empty() && end == value.c_str() + value.size();
        // With bounds 0 and 2000, "250" and "2000" pass, while "2001", "250ms" and "nan" get the
        // message below.
        if (whole && std::isfinite(number) && number >= lo && number <= hi)
            return {};
        return fmt::format("expected a number from {} to {}, got \"{}\"", lo, hi, Shortened(value));
    };
}

// A file or directory flag given an empty value names nothing; it is not the default.
std::string CheckNotEmpty(const std::string& value) {
    // An empty value has to be refused here because later code reads an empty string in these
    // options as "flag not given" and would quietly use the default.
    return value.empty() ? "an empty value names no file or directory" : std::string();
}

// --server-url and RINGFALL_SERVER_URL: the switching-state server's full endpoint, https (plain
// http only to a loopback address, for a local test server) with the endpoint's fixed path.
std::string CheckServerUrl(const std::string& value) {
    std::string error;
    // The three tests run from general to specific, each with its own message: the text must parse
    // as a URL, then be one the HTTP client agrees to request, then carry the expected path. The
    // parse comes first because the path test reads its result.
    std::optional<engine::Url> url = engine::ParseUrl(value, &error);
    if (!url)
        return "\"" + Shortened(value) + "\" is not a server URL: " + error;
    if (std::string refused = engine::CheckRequestUrl(value); !refused.empty())
        return "server URL \"" + Shortened(value) + "\": " + refused;
    if (url->path != Const::SERVER_PATH) {
        return "server URL \"" + Shortened(value) + "\": the path must be " +
               std::string(Const::SERVER_PATH) + ", not \"" + Shortened(url->path) + "\"";
    }
    return {};
}

// --server-ca: a PEM file with at least one certificate.
std::string CheckCertificateFile(const std::string& value) {
    // A file that cannot be read gives an empty text and so ends in the same message as one
    // without a certificate. Only the opening marker is looked for; the certificates themselves
    // are loaded later by ApplyServerSettings.
    std::ifstream in(value, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (text.str().find("-----BEGIN CERTIFICATE-----") == std::string::npos)
        return "\"" + Shortened(value) + "\" holds no PEM certificate";
    return {};
}

// Returns the exit code for wrong usage, so a caller can print the problem and leave with a single
// return statement.
int Usage(const char* problem) {
    std::fprintf(stderr,
                 "ringfall: %s\nusage: ringfall [--headless] [--seed S] [--data-dir DIR] "
                 "[--frames N] [--frame-dt SECONDS] [--script FILE] [--dump-state FILE] "
                 "[--level N] [--window WxH] [--screenshot FILE.png] [more options] "
                 "(see --help)\n",
                 problem);
    return 2;
}

std::unique_ptr<engine::Store> OpenStore(const Options& options, bool freshUnlessGiven) {
    // With freshUnlessGiven set and no --data-dir, the player's own progress file is neither read
    // nor written, so scripts and tower dumps start from the same empty state. A given directory
    // is used in either case.
    if (options.dataDir.empty() && freshUnlessGiven) return engine::Store::OpenMemory();
    std::filesystem::path path = options.dataDir.empty()
                                     ? engine::Store::DefaultPath()
                                     : engine::Store::PathInDataDir(options.dataDir);
    std::unique_ptr<engine::Store> store = engine::Store::OpenFile(path);
    // A file store that cannot be opened does not stop the game. It runs on a memory store, and
    // the warning is the only sign that progress is lost at exit.
    if (!store) {
        engine::Log::Warning("progress store: running with a memory store; progress will not be kept");
        store = engine::Store::OpenMemory();
    }
    return store;
}

// Returns the parsed script, or nothing with the reason in error. Both an unreadable file and a
// parse failure name the file, since the caller prints the text as it stands.
std::optional<engine::Script> LoadScript(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the script \"" + file + "\"";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    engine::ScriptParseResult parsed = engine::ParseScript(text.str());
    if (!parsed.script) error = "script \"" + file + "\": " + parsed.error;
    return parsed.script;
}

// The packaged assets: "<directory of the executable>/assets" unless --assets says otherwise.
std::filesystem::path AssetsDirectory(const Options& options) {
    if (!options.assetsDir.empty()) return options.assetsDir;
    std::error_code ec;
    // This link names the running executable on Linux, so the assets are found whatever directory
    // the game is started from: a binary at /opt/game/ringfall gives /opt/game/assets. If the link
    // cannot be read, the current directory takes its place. The error-code overloads keep both
    // lookups from throwing.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::filesystem::path base = ec ? std::filesystem::current_path(ec) : exe.parent_path();
    return base / "assets";
}

// The switching-state server's endpoint and the certificates trusted besides the system's
// (both checked when the flags were read).
void ApplyServerSettings(engine::Engine& engine, const Options& options) {
    // Set even when the URL is empty, which is the state with neither the flag nor the environment
    // variable.
    Const::SetServerUrl(options.serverUrl);
    if (options.serverCa.empty())
        return;
    // Certificates that fail to load are only logged; the game still starts, without the extra
    // trust.
    if (std::string error = engine.Service<engine::HttpClient>().TrustCertificates(options.serverCa);
        !error.empty()) {
        engine::Log::Warningf("--server-ca: {}", error);
    }
}

// Loads the content and registers the scene; false (with the one-line reason on stderr) when
// the content is malformed. Content and sounds come from the same assets directory.
bool PrepareGame(engine::Engine& engine, const Options& options) {
    const std::filesystem::path assets = AssetsDirectory(options);
    engine.Service<engine::AudioSystem>().SetAssetDirectory(assets / "sfx");
    std::filesystem::path config = assets / "config";
    // Malformed content ends the start here, before the scene is registered, and both callers turn
    // the false result into exit code 1.
    std::string error = GameContent::Of(engine).LoadDirectory(config.string());
    if (!error.empty()) {
        std::fprintf(stderr, "ringfall: %s\n", error.c_str());
        return false;
    }
    MenuSettings& menus = engine.Service<MenuSettings>();
    // The menu settings are filled before a caller loads the scene, so its components can find the
    // flags' values from their first frame.
    menus.fpsDisplay = options.fps;
    menus.showFps = options.fpsGui;
    menus.debugCoins = options.debugCoins;
    menus.SetPackageId(options.packageId);  // checked when the flags were parsed
    SampleScene::Register(engine);
    RegisterGameDumpSections(engine);
    ApplyServerSettings(engine, options);
    return true;
}

// The desktop stand-in for the app's native layer, which shows the simulated ads.
engine::DesktopNativeLayer& InstallNativeLayer(engine::Engine& engine, const Options& options,
                                               bool windowed) {
    engine::DesktopNativeLayerSettings native;
    native.playerClass = options.javaPlayerClass;
    native.fill = options.ads;
    native.windowed = windowed;
    // The returned layer is needed by the windowed run, which hands its address to the window. The
    // headless runs install it and ignore the result.
    return engine::DesktopNativeLayer::Install(engine, native);
}

// --level N: start level N with the introduction already seen (for testing and screenshots).
void ApplyLevelFlag(const Options& options) {
    if (!options.level) return;
    // Writes through Prefs, so it must come after Prefs::Use and before the scene is loaded. With
    // a file store the new level and the seen introduction are kept after the run.
    engine::Prefs::SetInt(StoreKeys::level, *options.level);
    engine::Prefs::SetInt(StoreKeys::intro, 1);
}

// --dump-tower: builds the tower of the level on a fresh store and prints it as one JSON line.
int DumpTower(const Options& options) {
    engine::EngineSettings settings;
    // A fixed default seed, unlike the clock seed of a normal run, so repeated dumps without
    // --seed start the generator the same way.
    settings.seed = options.seed.value_or(1);
    engine::Engine engine(settings);
    if (!PrepareGame(engine, options)) return 1;
    engine::Prefs::Use(OpenStore(options, true));
    ApplyLevelFlag(options);
    engine.scenes.LoadSceneImmediately(SampleScene::name);
    engine::HeadlessRunner runner(engine);
    runner.Step(options.frameDt.value_or(kDefaultFrameDt));  // the set-ups build the tower
    // The level instance exists only once the scene has been loaded, and its tower only after the
    // single step above, so both must come before this line. If the scene has set no level, there
    // is nothing to describe and the exit code is 1.
    const Level* level = Level::instance.Get();
    if (!level) {
        std::fprintf(stderr, "ringfall: the scene has no tower\n");
        return 1;
    }
    std::printf("%s\n", TowerDump::Describe(*level).dump().c_str());
    return 0;
}

// How the window opens and runs, from the flags.
engine::WindowOptions WindowOptionsOf(const Options& options) {
    engine::WindowOptions window;
    if (!options.windowSize.empty()) {
        std::optional<engine::WindowSize> size = engine::ParseWindowSize(options.windowSize);
        window.width = size->width;  // checked when the flags were parsed
        window.height = size->height;
        window.sizeGiven = true;
    }
    // The window gets a directory, not the store's file: the one given with --data-dir, or else
    // the one that holds the default store.
    window.dataDir = options.dataDir.empty() ? engine::Store::DefaultPath().parent_path()
                                             : std::filesystem::path(options.dataDir);
    // Zero goes in when --frames is absent. The headless default of 600 frames is not applied to a
    // window.
    window.maxFrames = options.frames.value_or(0);
    window.pausedTitle = "已暂停";
    window.pausedHint = "点击屏幕继续";
    if (options.renderScale) window.renderScale = *options.renderScale;
    if (!options.screenshotFile.empty()) {
        // In a screenshot run --frames and --frame-dt also set how many frames are drawn and how
        // long each is. Without them the window options keep their own defaults.
        window.screenshot = options.screenshotFile;
        if (options.frames) window.screenshotFrames = static_cast<int>(*options.frames);
        if (options.frameDt) window.screenshotFrameSeconds = *options.frameDt;
    }
    return window;
}

// The autoplay player's report: one line per level, and one per skin it buys, each written at
// once so a watcher sees progress.
autoplay::AutoPlayer::Report PrintLevelLines() {
    return [](const autoplay::LevelResult& result) {
        std::printf("%s\n", autoplay::Describe(result).c_str());
        // Output to a pipe or a file is normally buffered in blocks, so without the flush a
        // watcher could see nothing until the run ends.
        std::fflush(stdout);
    };
}
void PrintPurchaseLines(autoplay::AutoPlayer& player) {
    player.SetPurchaseReport([](const autoplay::Purchase& purchase) {
        std::printf("%s\n", autoplay::Describe(purchase).c_str());
        std::fflush(stdout);
    });
}

// The closing line of an autoplay run; exit code 1 when the player gave a level up.
int SummariseAutoplay(const autoplay::AutoPlayer& player) {
    int completed = 0;
    bool gaveUp = false;
    for (const autoplay::LevelResult& r : player.Results()) {
        // Completed levels are counted, and one level lost to the time limit is enough for exit
        // code 1. Other outcomes change neither. Three levels with two completed and one timed out
        // print "3 levels, 2 completed" with the note, and return 1.
        completed += r.outcome == autoplay::Outcome::Completed ? 1 : 0;
        gaveUp = gaveUp || r.outcome == autoplay::Outcome::FailedTimer;
    }
    std::printf("ringfall: autoplay played %zu levels, %d completed%s\n", player.Results().size(),
                completed, gaveUp ? "; gave a level up (no end within the time limit)" : "");
    return gaveUp ? 1 : 0;
}

// The game in its open window, with sound when a device opens.
int RunInWindow(engine::Engine& engine, const Options& options, uint64_t seed,
                engine::WindowOptions window, engine::SdlWindow& opened) {
    engine::RegisterEngineDumpSections(engine, nullptr);
    window.nativeLayer = &InstallNativeLayer(engine, options, true);
    // A screenshot run opens no audio device, as it only draws a few frames and exits.
    if (options.screenshotFile.empty()) engine.Service<engine::AudioSystem>().OpenDevice();
    ApplyLevelFlag(options);
    std::unique_ptr<engine::SessionRecorder> recorder;
    if (!options.recordFile.empty()) {
        // Made before the scene is loaded and given the engine's actual seed, so a recording can
        // name it even when it came from the clock. The window holds a plain pointer, so the
        // recorder has to live until the run is over.
        recorder = std::make_unique<engine::SessionRecorder>(engine, seed);
        window.recorder = recorder.get();
    }
    std::unique_ptr<autoplay::AutoPlayer> player;
    if (options.autoplay) {
        // Created before the scene is loaded, so the player is in place from the first level's
        // first frame.
        player = std::make_unique<autoplay::AutoPlayer>(engine, options.player, PrintLevelLines());
        PrintPurchaseLines(*player);
    }
    engine.scenes.LoadSceneImmediately(SampleScene::name);
    int code = engine::RunWindowed(engine, window, opened);
    // The steps after the window closes build up one exit code. The autoplay summary is printed
    // only after a normal end. The recording is written whatever the code is, and a failed write
    // turns it into 1. The state dump is written only while the code is still 0.
    if (player && code == 0) code = SummariseAutoplay(*player);
    if (recorder && !recorder->Write(options.recordFile)) code = 1;
    if (code == 0 && !options.dumpStateFile.empty() &&
        !engine::WriteStateDump(engine, options.dumpStateFile)) {
        code = 1;
    }
    return code;
}

// The autoplay player headless: as fast as the machine runs the frames, until its levels are
// played (or --frames runs out).
int RunAutoplayHeadless(engine::Engine& engine, engine::HeadlessRunner& runner,
                        const Options& options) {
    engine::RegisterEngineDumpSections(engine, nullptr);
    InstallNativeLayer(engine, options, false);
    ApplyLevelFlag(options);
    autoplay::AutoPlayer player(engine, options.player, PrintLevelLines());
    PrintPurchaseLines(player);
    engine.scenes.LoadSceneImmediately(SampleScene::name);
    const double frameDt = options.frameDt.value_or(kDefaultFrameDt);
    const uint64_t limit = options.frames.value_or(engine::kMaxRunFrames);
    // The work is done in the condition: the loop ends when the player has finished, when the
    // frame limit is reached, or when Step reports that no further frame should run. The limit is
    // tested before stepping, so --frames 100 runs at most 100 frames.
    while (!player.Done() && runner.FramesRun() < limit && runner.Step(frameDt)) {
    }
    // The dump comes before the summary, so a run in which a level was given up still leaves its
    // state on disk.
    if (!options.dumpStateFile.empty() && !engine::WriteStateDump(engine, options.dumpStateFile))
        return 1;
    return SummariseAutoplay(player);
}

// Takes its own copy of the options because it changes them: script values fill the gaps, and a
// missing display can switch autoplay on.
int Run(Options options) {
    // Comes before everything else, so a tower dump reads no script and opens no window, whatever
    // other flags are given.
    if (options.dumpTower) return DumpTower(options);

    std::optional<engine::Script> script;
    if (!options.scriptFile.empty()) {
        std::string error;
        script = LoadScript(options.scriptFile, error);
        if (!script) {
            std::fprintf(stderr, "ringfall: %s\n", error.c_str());
            return 2;
        }
        // Flags given on the command line win over the script's values.
        if (!options.seed) options.seed = script->seed;
        // With --frames 100 and a script that asks for 300, the value from the command line stays
        // and 100 frames are run.
        if (!options.frames) options.frames = script->frames;
        if (!options.frameDt) options.frameDt = script->frameDt;
    }

    engine::EngineSettings settings;
    // Without a seed from a flag or a script, the clock gives a different one for each start. The
    // value stays in settings so a recorder can save it.
    settings.seed = options.seed.value_or(
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    engine::Engine engine(settings);
    if (!PrepareGame(engine, options)) return 1;
    // A script starts from a fresh store unless it is given one.
    engine::Prefs::Use(OpenStore(options, script.has_value()));

    engine::HeadlessRunner runner(engine);
    const uint64_t frames = options.frames.value_or(kDefaultHeadlessFrames);
    const double frameDt = options.frameDt.value_or(kDefaultFrameDt);
    uint64_t ran = 0;
    if (script) {
        // The script's contents move into the runner here, so the values needed from it were
        // copied into the options earlier. The optional itself must not be read after this.
        engine::ScriptRunner scripted(engine, std::move(*script));
        InstallNativeLayer(engine, options, false);
        // The script's start state goes in before the --level flag, so the flag wins where both
        // set the level. Both must be in the store before the scene is loaded.
        scripted.ApplyStartState();
        ApplyLevelFlag(options);
        engine.scenes.LoadSceneImmediately(SampleScene::name);
        // The script's calls are checked once the scene is loaded but before a frame has run. A
        // bad call counts as a bad script, with exit code 2 and no dump written.
        if (std::string error = scripted.CheckCalls(); !error.empty()) {
            std::fprintf(stderr, "ringfall: script \"%s\": %s\n", options.scriptFile.c_str(),
                         error.c_str());
            return 2;
        }
        // The dump file's name is passed in because the script's own dumps are named after it. The
        // dump at exit is separate and follows below.
        ran = scripted.Run(runner, frames, frameDt, options.dumpStateFile);
        if (!options.dumpStateFile.empty() && !engine::WriteStateDump(engine, options.dumpStateFile)) {
            return 1;
        }
        if (!scripted.AllDumpsWritten())
            return 1;  // logged when it happened
    } else {
        if (!options.headless) {
            std::string why;
            // The real window at once (no probe first): it is most of a cold start.
            const engine::WindowOptions window = WindowOptionsOf(options);
            // Failing to open a window is not an error by itself: the reason lands in why, and
            // control falls through to the headless runs below.
            if (std::shared_ptr<engine::SdlWindow> opened = engine::OpenGameWindow(window, &why)) {
                return RunInWindow(engine, options, settings.seed, window, *opened);
            }
            // A screenshot needs a window to draw in, so this is the one case where a missing
            // display ends the run instead of falling back to headless.
            if (!options.screenshotFile.empty()) {
                std::fprintf(stderr, "ringfall: %s; no screenshot taken\n", why.c_str());
                return 1;
            }
            // With no display and no frame count asked for, the autoplay player shows the
            // game being played rather than idling on the first level.
            if (!options.autoplay && !options.frames) {
                // Changes the local options only, and so leads to the autoplay branch below. An
                // explicit --frames is respected and gives a plain headless run of that length.
                options.autoplay = true;
                options.player.levels = kNoDisplayLevels;
            }
            if (options.autoplay)
                std::printf("ringfall: %s; the autoplay player plays headless instead\n", why.c_str());
            else
                std::printf("ringfall: %s; running headless for %llu frames instead\n",
                            why.c_str(), static_cast<unsigned long long>(frames));
            std::fflush(stdout);
        }
        // Reached with --headless --autoplay, and also when the window could not be opened.
        if (options.autoplay)
            return RunAutoplayHeadless(engine, runner, options);
        engine::RegisterEngineDumpSections(engine, nullptr);
        InstallNativeLayer(engine, options, false);
        ApplyLevelFlag(options);
        engine.scenes.LoadSceneImmediately(SampleScene::name);
        ran = runner.RunFrames(frames, frameDt);
        if (!options.dumpStateFile.empty() && !engine::WriteStateDump(engine, options.dumpStateFile)) {
            return 1;
        }
    }
    // Scripted and plain headless runs end here. Window and autoplay runs have already returned
    // with their own exit codes.
    std::printf("ringfall: ran %llu frames (%.2f s of game time)\n",
                static_cast<unsigned long long>(ran), engine.time.time);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Ringfall: drag to turn the tower, fall through the gaps, smash the platforms."};
    app.set_version_flag("--version", "ringfall 0.1");
    // The parser writes through references to these fields, so the object must outlive the parse,
    // and a field whose flag is absent keeps its initial value.
    Options options;
    app.add_flag("--headless", options.headless, "Run without a window or audio device");
    app.add_option("--seed", options.seed, "Seed of the random generator (reproducible runs)")
        ->check(CheckSeed);
    // The path may be an existing directory or may not exist yet, but not an existing file. An
    // empty text would count as a path that does not exist, so it needs the separate check.
    app.add_option("--data-dir", options.dataDir, "Directory of the progress store")
        ->check(CheckNotEmpty)
        ->check(CLI::ExistingDirectory | CLI::NonexistentPath);
    app.add_option("--frames", options.frames, "Stop after N frames")
        ->check(CLI::Range(uint64_t{1}, engine::kMaxRunFrames));
    app.add_option("--frame-dt", options.frameDt, "Length of a headless frame in seconds")
        ->check(CheckFrameSeconds);
    app.add_option("--script", options.scriptFile, "Run a scripted session (JSON) headless")
        ->check(CLI::ExistingFile);
    app.add_option("--dump-state", options.dumpStateFile,
                   "Write the state at exit to FILE; the script's dumps go to FILE.<name>.json")
        ->check(CheckNotEmpty);
    app.add_option("--window", options.windowSize, "Window size in screen units, e.g. 540x960")
        ->check([](const std::string& v) {
            std::string error;
            return engine::ParseWindowSize(v, &error) ? std::string() : error;
        });
    // Two checks work together: "nan" is stopped by the first, while a finite value such as 2
    // passes it and is refused by the range.
    app.add_option("--render-scale", options.renderScale,
                   "Share of the window's resolution the 3D scene is drawn at, 0.25 to 1 (the UI "
                   "stays sharp; default: chosen from the window's size)")
        ->check([](const std::string& v) {
            // A range check alone lets "nan" through.
            const float scale = std::strtof(v.c_str(), nullptr);
            return std::isfinite(scale) ? std::string() : "expected a number from 0.25 to 1";
        })
        ->check(CLI::Range(0.25f, 1.0f));
    app.add_option("--screenshot", options.screenshotFile,
                   "Draw the frames asked for (--frames, default 3), save the last as PNG, exit")
        ->check(CheckNotEmpty);
    app.add_option("--record", options.recordFile,
                   "Record this window session (seed, screen, store, input, frame times) as a "
                   "script to FILE")
        ->check(CheckNotEmpty);
    app.add_option("--level", options.level,
                   "Start level N (zero-based) with the introduction done; writes the store")
        ->check(CLI::Range(0, 1000000));
    app.add_flag("--dump-tower", options.dumpTower,
                 "Print the generated tower of the level as JSON and exit (a fresh store)");
    app.add_option("--assets", options.assetsDir,
                   "Directory of the packaged assets, content and sounds (default: assets "
                   "beside the binary)")
        ->check(CheckNotEmpty)
        ->check(CLI::ExistingDirectory);
    app.add_flag("--fps", options.fps, "Show the frame rate in a line at the bottom left");
    app.add_flag("--fps-gui", options.fpsGui,
                 "Show the frame time and rate in two lines at the top left (immediate-mode GUI)");
    app.add_flag("--debug-coins", options.debugCoins,
                 "Add a control to the start menu that grants 1000 coins");
    app.add_option("--package-id", options.packageId,
                   "Package identifier naming the game's store page (default org.ringfall.game)")
        ->check([](const std::string& v) { return MenuSettings::CheckPackageId(v); });
    app.add_option("--java-player-class", options.javaPlayerClass,
                   "Java class whose static currentActivity is the app's activity (default "
                   "org.ringfall.app.GamePlayer)")
        ->check(CheckNotEmpty);
    // The transformer maps the three words to the enum's values and refuses others, so the option
    // never holds an unknown mode.
    app.add_option("--ads", options.ads,
                   "What the simulated native layer does with an ad request: fill (shows it; "
                   "the default), nofill (reports failure at once) or never (never answers)")
        ->transform(CLI::CheckedTransformer(
            std::map<std::string, engine::AdFill>{{"fill", engine::AdFill::Fill},
                                                  {"nofill", engine::AdFill::NoFill},
                                                  {"never", engine::AdFill::Never}}));
    app.add_option("--server-url", options.serverUrl,
                   "The switching-state server's endpoint, https://HOST[:PORT]/s/SwitchingState.aspx "
                   "(default: RINGFALL_SERVER_URL; with neither, nothing is sent)")
        ->check(CheckServerUrl);
    app.add_option("--server-ca", options.serverCa,
                   "Also trust the certificates of this PEM file (a private or test server)")
        ->check(CLI::ExistingFile)
        ->check(CheckCertificateFile);
    // The number is optional. A bare --autoplay takes the default text "0", which stands for no
    // limit on the levels, so it reads the same as --autoplay 0.
    app.add_option("--autoplay", options.player.levels,
                   "The autoplay player plays N levels (default: every level) through the pointer, "
                   "one line per level; headless as fast as it runs, in the window at normal speed")
        ->expected(0, 1)
        ->default_str("0")
        ->check(CLI::Range(0, 1000000));
    // Starts from the setting's own default, so leaving the flag out changes nothing when the
    // value is converted back after parsing.
    double reactionMs = options.player.reactionSeconds * 1000.0;
    app.add_option("--reaction-ms", reactionMs,
                   "The autoplay player's reaction delay, milliseconds, 0 to 2000 (default 250)")
        ->check(CheckNumberIn(0.0, 2000.0));
    app.add_option("--drag-speed", options.player.dragScreensPerSecond,
                   "The autoplay player's fastest drag, screen widths per second, 0.05 to 20 "
                   "(default 1.2)")
        ->check(CheckNumberIn(0.05, 20.0));
    app.add_option("--give-up", options.player.giveUpSeconds,
                   "Game seconds after which the autoplay player gives a level up and stops, 1 to "
                   "100000 (default 240)")
        ->check(CheckNumberIn(1.0, 100000.0));
    app.add_flag("--autoplay-shop", options.player.shop,
                 "The autoplay player buys the cheapest coin skin it can afford at a level's start "
                 "(watching the coins video when it cannot)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 also reports --help and --version by throwing, with exit code 0. Those print
        // through the library, while real errors go to Usage and return 2 in place of the
        // library's own codes.
        if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
        return Usage(e.what());
    }
    // The flag wins over the environment. A variable that is set but empty counts as not set. The
    // parser's checks never see this value, so the same check is called by hand before it is
    // stored.
    if (options.serverUrl.empty()) {
        const char* fromEnvironment = std::getenv("RINGFALL_SERVER_URL");
        if (fromEnvironment && *fromEnvironment) {
            if (std::string error = CheckServerUrl(fromEnvironment); !error.empty())
                return Usage(("RINGFALL_SERVER_URL: " + error).c_str());
            options.serverUrl = fromEnvironment;
        }
    }
    // The count tells whether the flag was given. The level number cannot, since 0 is a valid
    // request.
    options.autoplay = app.count("--autoplay") > 0;
    // Has to follow the parse: 250 milliseconds become 0.25 seconds.
    options.player.reactionSeconds = reactionMs / 1000.0;
    if (options.autoplay && !options.scriptFile.empty())
        return Usage("--autoplay plays by itself; it does not go with --script");
    // A script always runs headless. Setting this before the next two tests lets each of them
    // refuse --script and --headless with one condition.
    if (!options.scriptFile.empty()) options.headless = true;
    if (!options.recordFile.empty() && options.headless) {
        return Usage("--record records a window session; it does not go with --headless or --script");
    }
    if (!options.screenshotFile.empty() && options.headless) {
        return Usage("--screenshot draws in a window; it does not go with --headless or --script");
    }
    return Run(std::move(options));
}
