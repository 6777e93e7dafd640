#pragma once
// What a fuzz target does when a property it checks does not hold: one line on stderr naming
// the target and the property, then abort(), which both drivers (libFuzzer and the mutation
// driver) report as a failing input and keep.

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

[[noreturn]] inline void Violated(const char* target, const std::string& what) {
    std::fprintf(stderr, "fuzz %s: %s\n", target, what.c_str());
    std::fflush(stderr);
    std::abort();
}

template <typename... Args>
void Require(bool holds, const char* target, fmt::format_string<Args...> f, Args&&... args) {
    if (!holds)
        Violated(target, fmt::format(f, std::forward<Args>(args)...));
}

// The first `count` bytes of `text`, control bytes escaped, for messages about inputs that may
// be huge or binary.
inline std::string Prefix(const std::string& text, size_t count = 120) {
    std::string out;
    for (size_t i = 0; i < text.size() && i < count; ++i) {
        const auto ch = static_cast<unsigned char>(text[i]);
        out += ch < 0x20 || ch == 0x7f ? fmt::format("\\x{:02x}", ch) : std::string(1, text[i]);
    }
    return text.size() <= count ? out : out + "...";
}

}  // namespace fuzz
