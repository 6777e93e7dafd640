/*
 * Checks a package identifier in one pass over its characters and stores it only if it passes,
 * reporting a refusal as text.
 */
#include "game/scene/MenuSettings.h"

namespace {

constexpr size_t kMaxPackageIdLength = 255;

// Plain ASCII comparisons, so the locale has no influence and bytes of UTF-8 letters are refused.
bool Letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool Digit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::string MenuSettings::CheckPackageId(std::string_view id) {
    if (id.empty())
        return "a package identifier cannot be empty";
    if (id.size() > kMaxPackageIdLength)
        return "a package identifier has at most 255 characters";
    // True while the next character must begin a name. In "a..b" the second dot finds it still
    // true and is refused.
    bool nameStart = true;
    for (char c : id) {
        if (c == '.') {
            if (nameStart)
                return "each dot-separated name of a package identifier needs at least one "
                       "character";
            nameStart = true;
        } else if (nameStart) {
            if (!Letter(c))
                return "each name of a package identifier starts with a letter or underscore";
            nameStart = false;
        } else if (!Letter(c) && !Digit(c)) {
            return "a package identifier holds only letters, digits, underscores and dots";
        }
    }
    // Still true after the loop means the last character was a dot, as in "a.".
    if (nameStart)
        return "a package identifier cannot end with a dot";
    return {};
}

std::string MenuSettings::SetPackageId(std::string_view id) {
    std::string why = CheckPackageId(id);
    if (why.empty())
        packageId = std::string(id);
    return why;
}
