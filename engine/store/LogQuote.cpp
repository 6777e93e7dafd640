/*
 * Turns text and paths into quoted, single-line form for log messages; a newline, for example,
 * comes out as \x0a.
 */
#include "engine/store/LogQuote.h"

#include <fmt/format.h>

namespace engine {

std::string QuoteForLog(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass the `< 0x20`
        // test.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            out += fmt::format("\\x{:02x}", byte);
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string QuotePathForLog(const std::filesystem::path& path) {
    return QuoteForLog(path.string());
}

}  // namespace engine
