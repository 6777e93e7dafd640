// Fuzz target of the bridge's handling of a native layer's message (ReceiveJavaMessage). What
// must hold for any bytes:
// - it returns, never throws, and logs at most one line: when it logs, the line is exactly
//   "======================ReceiveJavaMessage erro " followed by the message, and only for text
//   that is no flat JSON object of strings;
// - the pending action runs at most once, only for a report ("cmd" 8 or 9 as an integer) with
//   "flag" exactly "1", and the same message again runs nothing, the action being cleared;
// - a message that reads as an object writes back (compact, members in order) to text that reads
//   as the same members.

#include "FuzzCheck.h"
#include "engine/core/Core.h"
#include "game/bridge/AdsManagerInfo.h"
#include "game/bridge/NativeMessage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kTarget = "native_message";
const std::string kErrorPrefix = "======================ReceiveJavaMessage erro ";

struct Bridge {
    Bridge() {
        engine::ConstructionScope scope;
        bridge = &engine::SceneObject::Create("AdsManagerInfo").AddComponent<AdsManagerInfo>();
        // No native layer: the handshake stops at the lookups; only the handling is under test.
    }
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
    AdsManagerInfo* bridge = nullptr;
};

// A report that completes the pending action, judged on the parsed object without the bridge's
// own reader: "cmd" an optional sign and digits of value 8 or 9, "flag" exactly "1".
bool CompletingReport(const NativeMessage::Fields& fields) {
    auto cmd = fields.find("cmd");
    auto flag = fields.find("flag");
    if (cmd == fields.end() || flag == fields.end() || flag->second != "1")
        return false;
    std::string digits = cmd->second;
    bool negative = false;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
        negative = digits[0] == '-';
        digits.erase(0, 1);
    }
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const size_t first = digits.find_first_not_of('0');
    const std::string value = first == std::string::npos ? "0" : digits.substr(first);
    return !negative && (value == "8" || value == "9");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Bridge fixture;
    static engine::CapturingLog log;
    const std::string mes(reinterpret_cast<const char*>(data), size);

    int runs = 0;
    fixture.bridge->onRewardedSuccessful = [&runs] { ++runs; };
    log.Clear();
    fixture.bridge->ReceiveJavaMessage(mes);
    const std::vector<std::string> lines = log.Lines();
    const std::optional<NativeMessage::Fields> fields = NativeMessage::Read(mes);

    fuzz::Require(lines.size() <= 1, kTarget, "{} lines logged for {}", lines.size(),
                  fuzz::Prefix(mes));
    fuzz::Require(lines.empty() == fields.has_value(), kTarget,
                  "logged {} lines for a message that {} an object: {}", lines.size(),
                  fields ? "is" : "is not", fuzz::Prefix(mes));
    if (!lines.empty())
        fuzz::Require(lines[0] == kErrorPrefix + mes, kTarget, "the error line is {}",
                      fuzz::Prefix(lines[0]));
    const bool completes = fields && CompletingReport(*fields);
    fuzz::Require(runs == (completes ? 1 : 0), kTarget, "the action ran {} times for {}", runs,
                  fuzz::Prefix(mes));
    fuzz::Require(static_cast<bool>(fixture.bridge->onRewardedSuccessful) == !completes, kTarget,
                  "the pending action was {} by {}", completes ? "kept" : "cleared",
                  fuzz::Prefix(mes));

    fixture.bridge->ReceiveJavaMessage(mes);
    fuzz::Require(runs == (completes ? 1 : 0), kTarget, "the same message ran the action again: {}",
                  fuzz::Prefix(mes));

    if (fields) {
        std::vector<std::pair<std::string, std::string>> members(fields->begin(), fields->end());
        const std::string written = NativeMessage::Write(members);
        const std::optional<NativeMessage::Fields> again = NativeMessage::Read(written);
        // The reader takes only valid UTF-8, so what it gave writes back unchanged.
        fuzz::Require(again.has_value() && *again == *fields, kTarget,
                      "written back as other members: {}", fuzz::Prefix(written));
    }
    return 0;
}
