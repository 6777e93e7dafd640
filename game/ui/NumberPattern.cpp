#include "game/ui/NumberPattern.h"

#include <fmt/format.h>

#include <cassert>
#include <cmath>

namespace NumberPattern {
namespace {

// Digits printed past the point before rounding by hand. A value halfway between two results
// of at most 4 decimals has an exact expansion of at most 5 decimals, so 40 digits see every
// tie exactly; a value off a tie is rounded the right way by its first digits.
constexpr int kExactDigits = 40;

}  // namespace

std::string Format(double value, int minDecimals, int maxDecimals) {
    assert(minDecimals >= 0 && minDecimals <= maxDecimals && maxDecimals < kExactDigits);
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";

    const bool negative = std::signbit(value);
    std::string digits = fmt::format("{:.{}f}", std::fabs(value), kExactDigits);
    const size_t point = digits.find('.');
    std::string whole = digits.substr(0, point);
    std::string fraction = digits.substr(point + 1, static_cast<size_t>(maxDecimals));
    const bool roundUp = digits[point + 1 + static_cast<size_t>(maxDecimals)] >= '5';

    if (roundUp) {
        // Carry through the kept fraction, then the whole part.
        std::string kept = whole + fraction;
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[static_cast<size_t>(i)] == '9') {
            kept[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[static_cast<size_t>(i)];
        whole = kept.substr(0, kept.size() - fraction.size());
        fraction = kept.substr(kept.size() - fraction.size());
    }
    while (static_cast<int>(fraction.size()) > minDecimals && fraction.back() == '0')
        fraction.pop_back();

    std::string out = whole;
    if (!fraction.empty())
        out += "." + fraction;
    // A value that rounds to zero shows no sign.
    if (negative && out.find_first_not_of("0.") != std::string::npos)
        out.insert(out.begin(), '-');
    return out;
}

}  // namespace NumberPattern
