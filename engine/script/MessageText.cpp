/*
 * Turns outside text of any length into a bounded piece of a single line. Both public functions
 * pick a cut first and escape only the kept bytes, so the limit counts input bytes and the result
 * can be longer than it.
 */
#include "engine/script/MessageText.h"

#include <fmt/format.h>

namespace engine {
namespace {

// The byte offset at most `limit` into `text` that does not split a UTF-8 sequence.
size_t CutPoint(std::string_view text, size_t limit) {
    if (text.size() <= limit)
        return text.size();
    size_t cut = limit;
    // Bytes of the form 10xxxxxx continue a character. If a two-byte character sits at offsets 39
    // and 40 and the limit is 40, text[40] is such a byte, so the cut moves back to 39 and drops
    // the whole character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

void AppendEscaped(std::string& out, std::string_view text, bool escapeQuotes) {
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (u < 0x20 || u == 0x7F) {
            out += fmt::format("\\u{:04x}", u);
        } else if (escapeQuotes && (c == '"' || c == '\\')) {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
}

}  // namespace

std::string QuotedPrefix(std::string_view text) {
    const size_t cut = CutPoint(text, kQuotedPrefixBytes);
    std::string out = "\"";
    AppendEscaped(out, text.substr(0, cut), true);
    if (cut < text.size()) {
        out += fmt::format("...\" ({} bytes)", text.size());
    } else {
        out += '"';
    }
    return out;
}

std::string ShortLine(std::string_view message, size_t maxBytes) {
    const size_t cut = CutPoint(message, maxBytes);
    std::string out;
    AppendEscaped(out, message.substr(0, cut), false);
    if (cut < message.size())
        out += "...";
    return out;
}

}  // namespace engine
