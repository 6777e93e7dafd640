#pragma once
// Reading the switching-state server's answer into the switching flags, apart from the transfer
// so that it can be driven without a network.
//
// The body is a JSON string whose content is the JSON text of the answer object (the object is
// encoded twice). A "status" of 1 sets adShow; then, for the feature codes "1002", "1011" and
// "1014" in that order, a feature present in "data" sets its flag to (its "status" is 1). A
// status is a string holding a decimal integer. Reading stops at the first member of another
// form: flags set before it stay set, the later ones are not touched.

#include "game/bridge/Const.h"

#include <optional>
#include <string>
#include <string_view>

class ServerAnswer {
public:
    enum class Outcome {
        NotAString,       // the body is not a JSON string (for example a once-encoded object)
        NotAnObject,      // the string's content is not a JSON object
        AdvertisingOff,   // "status" missing, of another form, or not 1: nothing changes
        Applied,          // every member read
        StoppedAtMember,  // a member of another form ended the reading (see `member`)
    };
    struct Result {
        Outcome outcome = Outcome::NotAString;
        // With StoppedAtMember: the member of another form ("data", "data.1002",
        // "data.1002.status", ...).
        std::string member;
    };

    // Reads `body` into `flags`.
    static Result Apply(std::string_view body, Const::Switches& flags);

    // The value of a string holding a decimal integer: an optional sign, then digits, fitting
    // in 32 bits; nothing for any other text.
    static std::optional<int> ReadDecimal(std::string_view text);
};
