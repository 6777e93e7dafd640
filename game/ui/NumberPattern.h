#pragma once
// Decimal text of a number as the overlays' patterns ask for it: "0.####" is between 0 and 4
// decimals (trailing zeros and a bare point dropped), "0.0" exactly one, "0." none. Rounding is
// to the nearest, a value exactly halfway going away from zero; non-finite values print as
// "NaN", "Infinity" and "-Infinity".

#include <string>

namespace NumberPattern {

// `value` with at least `minDecimals` and at most `maxDecimals` digits after the point.
std::string Format(double value, int minDecimals, int maxDecimals);

}  // namespace NumberPattern
