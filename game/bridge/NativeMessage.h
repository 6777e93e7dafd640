#pragma once
// The text form of the messages between the game and the native layer: one flat JSON object
// whose members all hold strings. The game writes it compactly (no white space), members in the
// order given; it reads one by key.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class NativeMessage {
public:
    using Fields = std::map<std::string, std::string, std::less<>>;

    static std::string Write(const std::vector<std::pair<std::string, std::string>>& members);
    // The members, or nothing when `text` is not one JSON object of string members ("null", an
    // empty text, an array, a number among the values, trailing text). A member given twice
    // keeps its last value.
    static std::optional<Fields> Read(std::string_view text);
    // The "cmd" member as a decimal integer (an optional sign, then digits, within 32 bits);
    // nothing when it is missing or of another form.
    static std::optional<int> Command(const Fields& fields);
};
