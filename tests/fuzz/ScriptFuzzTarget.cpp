// Fuzz target of the script parser. What must hold for any bytes:
// - ParseScript returns, never throws (an exception escaping is a failing input);
// - it gives either a script or a one-line error of bounded length (it quotes bad values by a
//   short prefix, so a huge input cannot make a huge line);
// - a script it accepts is one the runner can replay as written: events in frame order, dump
//   names that are plain file-name parts, and the script written back as JSON (what a
//   recording or a dump holds) parses again to the same script.

#include "FuzzCheck.h"
#include "engine/script/Script.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr const char* kTarget = "script";
// Room for the JSON library's own parse messages (some 250 bytes with a short token) and the
// entry's name; far shorter than an input can be.
constexpr size_t kMaxErrorLength = 400;

void CheckError(const std::string& error) {
    fuzz::Require(!error.empty(), kTarget, "no script and no error");
    fuzz::Require(error.find_first_of("\r\n") == std::string::npos, kTarget,
                  "the error is more than one line: {}", fuzz::Prefix(error));
    fuzz::Require(error.size() <= kMaxErrorLength, kTarget, "an error of {} bytes: {}",
                  error.size(), fuzz::Prefix(error));
}

void CheckScript(const engine::Script& script) {
    fuzz::Require(std::is_sorted(script.events.begin(), script.events.end(),
                                 [](const engine::ScriptEvent& a, const engine::ScriptEvent& b) {
                                     return a.frame < b.frame;
                                 }),
                  kTarget, "events not in frame order");
    for (const engine::ScriptEvent& event : script.events) {
        if (event.kind != engine::ScriptEvent::Kind::Dump)
            continue;
        const bool plain = !event.name.empty() && event.name.front() != '.' &&
                           std::none_of(event.name.begin(), event.name.end(), [](char ch) {
                               return ch == '/' || ch == '\\' ||
                                      static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f;
                           });
        fuzz::Require(plain, kTarget, "events[{}]: dump name \"{}\" accepted", event.index,
                      fuzz::Prefix(event.name));
    }

    const std::string written = engine::ScriptToJson(script).dump();
    const engine::ScriptParseResult again = engine::ParseScript(written);
    fuzz::Require(again.script.has_value(), kTarget,
                  "the script written back does not parse: {} (written: {})", again.error,
                  fuzz::Prefix(written));
    const std::string rewritten = engine::ScriptToJson(*again.script).dump();
    fuzz::Require(rewritten == written, kTarget,
                  "the script written back parses to another script: {} then {}",
                  fuzz::Prefix(written), fuzz::Prefix(rewritten));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::ScriptParseResult result = engine::ParseScript(text);
    if (result.script) {
        fuzz::Require(result.error.empty(), kTarget, "a script and an error: {}",
                      fuzz::Prefix(result.error));
        CheckScript(*result.script);
    } else {
        CheckError(result.error);
    }
    return 0;
}
