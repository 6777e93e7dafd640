/*
 * Converts between UTF-8 bytes and code points. Decode takes the sequence length from the lead
 * byte, gathers the continuation bytes, then checks the finished value; bad input yields a
 * replacement character and decoding goes on. Encode does the reverse for one code point.
 */
#include "engine/ui/Utf8.h"

#include <algorithm>

namespace engine {

std::u32string Utf8::Decode(std::string_view text, bool* malformed) {
    std::u32string out;
    // A code point takes at least one byte, so the byte count is an upper bound and the string
    // never regrows.
    out.reserve(text.size());
    bool bad = false;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int length = c < 0x80           ? 1
                     : (c >> 5) == 0x6  ? 2
                     : (c >> 4) == 0xE  ? 3
                     : (c >> 3) == 0x1E ? 4
                                        : 0;
        if (length == 0) {
            out.push_back(kReplacement);
            bad = true;
            ++i;
            continue;
        }
        if (length == 1) {
            out.push_back(c);
            ++i;
            continue;
        }
        // Masks off the length marker: for length 3 the mask is 0x0F, so 0xE2 leaves 2.
        char32_t cp = c & (0x7F >> length);
        size_t k = 1;
        for (; k < static_cast<size_t>(length); ++k) {
            if (i + k >= text.size())
                break;
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80)
                break;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Smallest value that needs each length, indexed by length. 0xC0 0x80 decodes to 0, below
        // 0x80, and is rejected as overlong.
        static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        bool complete = k == static_cast<size_t>(length);
        if (!complete || cp < kSmallest[length] || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            bad = true;
            // The byte that broke a sequence is not skipped: 0xE2 0x82 0x41 gives one replacement,
            // then 'A'. Since k starts at 1, the loop still advances.
            i += complete ? k : std::max<size_t>(k, 1);
            continue;
        }
        out.push_back(cp);
        i += k;
    }
    if (malformed)
        *malformed = bad;
    return out;
}

// The top bits go into the lead byte and each later byte carries six more: U+20AC becomes 0xE2
// 0x82 0xAC.
std::string Utf8::Encode(char32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

}  // namespace engine
