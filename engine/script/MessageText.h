#pragma once
// Outside text quoted in a one-line message: a script's keys, names and values can be any
// length and hold any character, and an error line must stay one short line.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Longest part of an outside text that a message quotes, in bytes.
inline constexpr size_t kQuotedPrefixBytes = 40;

// `text` in double quotes with control characters, quotes and backslashes escaped; past
// kQuotedPrefixBytes it is cut (on a character boundary) and the full length follows:
// "aaaa..." (1048576 bytes).
std::string QuotedPrefix(std::string_view text);

// A message from a library (which may quote the input at any length) cut to a short line with
// control characters escaped.
std::string ShortLine(std::string_view message, size_t maxBytes = 160);

}  // namespace engine
