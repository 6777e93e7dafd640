/*
 * Turns a size text into two checked integers, splitting at the first x of either case. Each
 * failure goes through one helper that fills `error`, when given, and returns nothing.
 */
#include "engine/platform/WindowOptions.h"

#include <charconv>

namespace engine {

std::optional<WindowSize> ParseWindowSize(std::string_view text, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<WindowSize> {
        if (error)
            *error = "window size \"" + std::string(text) + "\": " + why;
        return std::nullopt;
    };
    size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos)
        return fail("expected WIDTHxHEIGHT, for example 540x960");
    auto number = [](std::string_view part, int& out) {
        if (part.empty())
            return false;
        // Parsing must stop exactly at the end of the part, so "540x960x2" fails because its
        // second part is "960x2". Spaces and numbers too large for int fail as well.
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
        return ec == std::errc() && end == part.data() + part.size();
    };
    int w = 0, h = 0;
    if (!number(text.substr(0, x), w) || !number(text.substr(x + 1), h)) {
        return fail("expected two whole numbers, for example 540x960");
    }
    if (w < 1 || h < 1 || w > WindowOptions::kMaxSide || h > WindowOptions::kMaxSide) {
        return fail("each side must be from 1 to " + std::to_string(WindowOptions::kMaxSide));
    }
    return WindowSize{w, h};
}

}  // namespace engine
