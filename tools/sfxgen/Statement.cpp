/*
 * Turns the tokens of one recipe line into checked values. Each conversion fetches its argument,
 * parses or matches it, and hands any problem to Fail, which throws, so a keyword handler needs no
 * error checks of its own. Handlers call ExpectArgs first, so a wrong count gives the usage text
 * instead of the out_of_range that Arg would throw.
 */
#include "tools/sfxgen/Statement.h"

#include "tools/sfxgen/RecipeError.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace sfxgen {

namespace {

// A stream prints limits as 0.0001 and 20000, where std::to_string would give 0.000100 and
// 20000.000000.
std::string Format(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

}  // namespace

void Statement::ExpectArgs(size_t min, size_t max, std::string_view usage) const {
    if (ArgCount() < min || ArgCount() > max) {
        Fail("'" + Keyword() + "' expects: " + std::string(usage));
    }
}

double Statement::Number(size_t i, double min, double max) const {
    const std::string& token = Arg(i);
    double value = 0;
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, value);
    // from_chars stops at the first character it cannot use, so ptr != end rejects trailing text
    // such as 5ms. It does accept inf and nan, which isfinite turns away.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) {
        Fail("bad number '" + token + "' for '" + Keyword() + "'");
    }
    if (value < min || value > max) {
        Fail("'" + Keyword() + "' value " + token + " is out of range (" + Format(min) + " .. " +
             Format(max) + ")");
    }
    return value;
}

int Statement::Integer(size_t i, int min, int max) const {
    const std::string& token = Arg(i);
    int value = 0;
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, value);
    if (ec != std::errc() || ptr != end) {
        Fail("bad whole number '" + token + "' for '" + Keyword() + "'");
    }
    if (value < min || value > max) {
        Fail("'" + Keyword() + "' value " + token + " is out of range (" + std::to_string(min) +
             " .. " + std::to_string(max) + ")");
    }
    return value;
}

size_t Statement::Choice(size_t i, const std::vector<std::string_view>& choices) const {
    const std::string& token = Arg(i);
    std::string list;
    for (size_t c = 0; c < choices.size(); ++c) {
        if (choices[c] == token) {
            return c;
        }
        list += (c ? ", " : "") + std::string(choices[c]);
    }
    // Reached only when nothing matched, so the list is complete. Fail is noreturn, which is why
    // no return follows.
    Fail("'" + Keyword() + "' does not know '" + token + "' (one of: " + list + ")");
}

void Statement::Fail(const std::string& problem) const {
    throw RecipeError(*file_, line_, problem);
}

}  // namespace sfxgen
