#include "game/bridge/ServerAnswer.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <limits>

namespace {

// The feature codes of "data", in the order they are read, with the flag each one sets.
struct Feature {
    const char* code;
    bool Const::Switches::*flag;
};
constexpr std::array<Feature, 3> kFeatures{{
    {"1002", &Const::Switches::permanent_banner},
    {"1011", &Const::Switches::forceToExit},
    {"1014", &Const::Switches::autoVedio},
}};

// The status of `object` (a string holding a decimal integer), or nothing when it is missing
// or of another form.
std::optional<int> StatusOf(const nlohmann::json& object) {
    const auto it = object.find("status");
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return ServerAnswer::ReadDecimal(it->get_ref<const std::string&>());
}

}  // namespace

std::optional<int> ServerAnswer::ReadDecimal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;  // past 64 bits
    if (negative)
        value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

ServerAnswer::Result ServerAnswer::Apply(std::string_view body, Const::Switches& flags) {
    const nlohmann::json outer = nlohmann::json::parse(body, nullptr, false);
    if (!outer.is_string())
        return {Outcome::NotAString, {}};
    const nlohmann::json answer =
        nlohmann::json::parse(outer.get_ref<const std::string&>(), nullptr, false);
    if (!answer.is_object())
        return {Outcome::NotAnObject, {}};

    if (StatusOf(answer) != 1)
        return {Outcome::AdvertisingOff, {}};
    // Set before "data" is read: it stays set when reading "data" stops early.
    flags.adShow = true;

    const auto data = answer.find("data");
    if (data == answer.end())
        return {Outcome::Applied, {}};
    if (!data->is_object())
        return {Outcome::StoppedAtMember, "data"};
    for (const Feature& feature : kFeatures) {
        const auto member = data->find(feature.code);
        if (member == data->end())
            continue;  // an absent feature keeps its flag
        const std::string name = std::string("data.") + feature.code;
        if (!member->is_object())
            return {Outcome::StoppedAtMember, name};
        const std::optional<int> status = StatusOf(*member);
        if (!status)
            return {Outcome::StoppedAtMember, name + ".status"};
        flags.*feature.flag = *status == 1;
    }
    return {Outcome::Applied, {}};
}
