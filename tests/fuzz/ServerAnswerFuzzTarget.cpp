// Fuzz target of the switching-state server's answer. What must hold for any bytes:
// - ServerAnswer::Apply returns, never throws;
// - it writes only the four flags an answer sets (adShow and the features "1002", "1011",
//   "1014"), and none at all unless it reached advertising "status" 1;
// - it is a function of the body alone: from all flags off and from all flags on it reaches the
//   same member, and every feature flag it leaves alone keeps its start value in both runs;
// - a member it stops at is one of those it reads.

#include "FuzzCheck.h"
#include "game/bridge/ServerAnswer.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace {

constexpr const char* kTarget = "server_answer";

Const::Switches AllSet(bool on) {
    Const::Switches flags;
    flags.adShow = flags.permanent_banner = flags.forceToExit = flags.autoVedio = on;
    return flags;
}

bool OthersUntouched(const Const::Switches& flags) {
    const Const::Switches initial;
    return flags.inference_status == initial.inference_status &&
           flags.little_native_ad == initial.little_native_ad &&
           flags.box_status == initial.box_status && flags.table_screen == initial.table_screen &&
           flags.table_screen_rate == initial.table_screen_rate &&
           flags.interstitialRate == initial.interstitialRate &&
           flags.notchHeight == initial.notchHeight && flags.excludeForce == initial.excludeForce;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    using Outcome = ServerAnswer::Outcome;
    const std::string shown = fuzz::Prefix(std::string(body.substr(0, 200)));

    Const::Switches fromOff = AllSet(false);
    Const::Switches fromOn = AllSet(true);
    const ServerAnswer::Result off = ServerAnswer::Apply(body, fromOff);
    const ServerAnswer::Result on = ServerAnswer::Apply(body, fromOn);

    fuzz::Require(off.outcome == on.outcome && off.member == on.member, kTarget,
                  "the start flags changed where reading ended: {}", shown);
    fuzz::Require(OthersUntouched(fromOff) && OthersUntouched(fromOn), kTarget,
                  "a flag no answer sets was written: {}", shown);

    const bool reachedData =
        off.outcome == Outcome::Applied || off.outcome == Outcome::StoppedAtMember;
    if (!reachedData) {
        fuzz::Require(!fromOff.adShow && !fromOff.permanent_banner && !fromOff.forceToExit &&
                          !fromOff.autoVedio,
                      kTarget, "flags set without advertising on: {}", shown);
    } else {
        fuzz::Require(fromOff.adShow && fromOn.adShow, kTarget,
                      "advertising on but adShow not set: {}", shown);
    }
    // A feature flag the answer did not set keeps its start value: where both runs agree, the
    // answer wrote it; where they differ, neither run may have moved it.
    const std::pair<bool, bool> features[] = {{fromOff.permanent_banner, fromOn.permanent_banner},
                                              {fromOff.forceToExit, fromOn.forceToExit},
                                              {fromOff.autoVedio, fromOn.autoVedio}};
    for (const auto& [a, b] : features) {
        fuzz::Require(a == b || (!a && b), kTarget, "a feature flag moved against its value: {}",
                      shown);
    }

    static const std::set<std::string> kMembers = {"data",
                                                   "data.1002",
                                                   "data.1011",
                                                   "data.1014",
                                                   "data.1002.status",
                                                   "data.1011.status",
                                                   "data.1014.status"};
    if (off.outcome == Outcome::StoppedAtMember) {
        fuzz::Require(kMembers.count(off.member) == 1, kTarget, "stopped at \"{}\"",
                      fuzz::Prefix(off.member));
    } else {
        fuzz::Require(off.member.empty(), kTarget, "a member \"{}\" without stopping",
                      fuzz::Prefix(off.member));
    }
    return 0;
}
