#include "game/content/ContentError.h"

#include <fmt/format.h>

namespace {

// The message stays one printable line whatever the file holds: a control character from a
// member name or a string (a newline, a NUL) is written as \xNN.
std::string Printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            out += fmt::format("\\x{:02x}", byte);
        else
            out += c;
    }
    return out;
}

std::string Line(const std::string& file, const std::string& entry, const std::string& problem) {
    std::string line = file;
    if (!entry.empty())
        line.append(": ").append(entry);
    line.append(": ").append(problem);
    return Printable(line);
}

}  // namespace

std::string ContentError::Shortened(const std::string& text) {
    constexpr size_t kQuotedChars = 40;
    return text.size() <= kQuotedChars ? text : text.substr(0, kQuotedChars) + "...";
}

ContentError::ContentError(std::string f, std::string e, std::string p)
    : std::runtime_error(Line(f, e, p)),
      file(std::move(f)),
      entry(std::move(e)),
      problem(std::move(p)) {}
