/*
 * Converts between the messages exchanged with the native layer and plain string members. Write
 * builds the outgoing text; for incoming text, Read yields the fields and Command then takes the
 * number out of them. Malformed input gives an empty optional, not an exception.
 */
#include "game/bridge/NativeMessage.h"

#include <nlohmann/json.hpp>

#include <charconv>

std::string NativeMessage::Write(const std::vector<std::pair<std::string, std::string>>& members) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [key, value] : members)
        object[key] = value;
    // A text from outside the game may carry bytes that are not UTF-8: replaced, not thrown.
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<NativeMessage::Fields> NativeMessage::Read(std::string_view text) {
    // The false argument turns parse exceptions off; a syntax error comes back as a discarded
    // value, tested next.
    const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return std::nullopt;
    Fields fields;
    for (const auto& [key, value] : parsed.items()) {
        if (!value.is_string())
            return std::nullopt;
        fields[key] = value.get<std::string>();
    }
    return fields;
}

std::optional<int> NativeMessage::Command(const Fields& fields) {
    auto it = fields.find("cmd");
    if (it == fields.end())
        return std::nullopt;
    std::string_view digits = it->second;
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);  // from_chars takes a minus only
    if (digits.empty() || digits.front() == '+')
        return std::nullopt;
    int value = 0;
    const char* end = digits.data() + digits.size();
    auto [stop, error] = std::from_chars(digits.data(), end, value);
    // Both tests are needed: "6x" parses as 6 but stops before the end, and 99999999999 overflows
    // int and sets the error.
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}
