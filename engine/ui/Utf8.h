#pragma once
// UTF-8 decoding for text layout.

#include <string>
#include <string_view>

namespace engine {

class Utf8 {
public:
    static constexpr char32_t kReplacement = 0xFFFD;
    // Code points of `text`; every malformed sequence (a stray continuation byte, a truncated
    // or overlong sequence, a surrogate, a value past U+10FFFF) becomes one U+FFFD.
    static std::u32string Decode(std::string_view text, bool* malformed = nullptr);
    static std::string Encode(char32_t codePoint);
};

}  // namespace engine
