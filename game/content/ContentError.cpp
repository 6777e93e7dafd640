#include "game/content/ContentError.h"

namespace {
std::string Line(const std::string& file, const std::string& entry, const std::string& problem) {
    return entry.empty() ? file + ": " + problem : file + ": " + entry + ": " + problem;
}
}  // namespace

ContentError::ContentError(std::string f, std::string e, std::string p)
    : std::runtime_error(Line(f, e, p)),
      file(std::move(f)),
      entry(std::move(e)),
      problem(std::move(p)) {}
