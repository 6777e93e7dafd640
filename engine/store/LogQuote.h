#pragma once
// Keys and paths come from outside; in a log line they are quoted with control bytes escaped so
// that each log call stays one readable line. Internal to engine/store.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// "\"text\"" with '"' and '\\' backslash-escaped and control bytes as \xNN.
std::string QuoteForLog(std::string_view text);
std::string QuotePathForLog(const std::filesystem::path& path);

}  // namespace engine
