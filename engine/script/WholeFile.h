#pragma once
// Output files that are whole or absent: the text goes to a temporary file in the same folder,
// which is then renamed over the target, so a reader (or a run killed mid-write) never sees a
// truncated file.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Empty on success, else why the file could not be written (nothing is left behind then).
std::string WriteWholeFile(const std::filesystem::path& file, std::string_view text);

}  // namespace engine
