#pragma once
// The tokens of JSON text, found by a scan that tolerates invalid text (an input may already
// have been mutated): for the JSON mutations and the held-back input shapes.

#include <cstddef>
#include <string_view>
#include <vector>

namespace fuzz {

struct Token {
    enum class Kind { Number, String, Literal, Open } kind;
    size_t begin;
    size_t end;  // one past the last byte; for Open, one past the matching close (or the end)
};

// In text order; strings include their quotes.
std::vector<Token> Scan(std::string_view text);
// The deepest nesting of brackets outside strings.
size_t NestingDepth(std::string_view text);

}  // namespace fuzz
