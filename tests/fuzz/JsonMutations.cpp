#include "JsonTokens.h"
#include "Mutation.h"

#include <algorithm>

namespace fuzz {
namespace {

// A random token of one of `kinds`, or nullptr.
const Token* Pick(const std::vector<Token>& tokens, std::initializer_list<Token::Kind> kinds,
                  MutationContext& c) {
    std::vector<const Token*> matching;
    for (const Token& t : tokens)
        if (std::find(kinds.begin(), kinds.end(), t.kind) != kinds.end())
            matching.push_back(&t);
    return matching.empty() ? nullptr : matching[c.Below(matching.size())];
}

bool ReplaceToken(std::string& text, std::initializer_list<Token::Kind> kinds,
                  const std::vector<std::string>& replacements, MutationContext& c) {
    const std::vector<Token> tokens = Scan(text);
    const Token* t = Pick(tokens, kinds, c);
    if (t == nullptr)
        return false;
    text.replace(t->begin, t->end - t->begin, replacements[c.Below(replacements.size())]);
    return true;
}

constexpr auto kNumber = Token::Kind::Number;
constexpr auto kString = Token::Kind::String;
constexpr auto kLiteral = Token::Kind::Literal;
constexpr auto kOpen = Token::Kind::Open;

// Numbers at the edges of the integer and floating types that a double still holds.
bool EdgeNumber(std::string& text, MutationContext& c) {
    static const std::vector<std::string> values = {
        "0",
        "-0",
        "-1",
        "0.0",
        "-0.0",
        "1.5",
        "-1.5",
        "2147483647",
        "2147483648",
        "-2147483648",
        "-2147483649",
        "4294967295",
        "4294967296",
        "4294967301",
        "9223372036854775807",
        "9223372036854775808",
        "18446744073709551615",
        "18446744073709551616",
        "99999999999999999999999",
        "5e-324",
        "1e-400",
        "-1e-400",
        "0.000001",
        "1e5",
        "1E+2",
        "100000000000000000000000000000000000000000000000000000000000000000000000000000000000"};
    return ReplaceToken(text, {kNumber}, values, c);
}

// Numbers past the range of a double: the parser reads them as infinite.
bool OverflowNumber(std::string& text, MutationContext& c) {
    static const std::vector<std::string> values = {"1e400", "-1e400", "1e999", "-1e309",
                                                    "1.8e308"};
    return ReplaceToken(text, {kNumber, kString, kLiteral}, values, c);
}

// Finite numbers far beyond any screen, count or price: overflow a float or an int when cast.
bool HugeFiniteNumber(std::string& text, MutationContext& c) {
    static const std::vector<std::string> values = {"1e300",
                                                    "-1e300",
                                                    "3.4e38",
                                                    "-3.4e38",
                                                    "3.5e38",
                                                    "1e38",
                                                    "1.7976931348623157e308",
                                                    "-1.7976931348623157e308",
                                                    "1e20",
                                                    "-1e20"};
    return ReplaceToken(text, {kNumber}, values, c);
}

// Tokens JSON does not have but other number syntaxes do; the parser must refuse them.
bool NonFiniteToken(std::string& text, MutationContext& c) {
    static const std::vector<std::string> values = {
        "NaN", "nan", "-nan", "Infinity", "-Infinity", "inf", "0x10", "1_000", "+1", ".5", "1."};
    return ReplaceToken(text, {kNumber, kLiteral}, values, c);
}

// Any value replaced with a value of another type.
bool SwapValue(std::string& text, MutationContext& c) {
    static const std::vector<std::string> values = {"null", "true", "false",  "\"\"",     "\"x\"",
                                                    "[]",   "{}",   "[null]", "{\"\":0}", "0"};
    return ReplaceToken(text, {kNumber, kString, kLiteral, kOpen}, values, c);
}

std::string Nested(size_t depth, MutationContext& c) {
    if (c.OneIn(2))
        return std::string(depth, '[') + "1" + std::string(depth, ']');
    std::string text;
    for (size_t i = 0; i < depth; ++i)
        text += "{\"a\":";
    return text + "1" + std::string(depth, '}');
}

bool ReplaceWithNesting(std::string& text, size_t depth, MutationContext& c) {
    const std::vector<Token> tokens = Scan(text);
    const Token* t = Pick(tokens, {kNumber, kString, kLiteral, kOpen}, c);
    if (t == nullptr)
        return false;
    text.replace(t->begin, t->end - t->begin, Nested(depth, c));
    return true;
}

// Nesting a recursive reader or printer handles on any stack.
bool Nesting(std::string& text, MutationContext& c) {
    static const size_t depths[] = {2, 8, 64, 256};
    return ReplaceWithNesting(text, depths[c.Below(std::size(depths))], c);
}

// Nesting deep enough to exhaust the stack of anything that recurses per level.
bool DeepNesting(std::string& text, MutationContext& c) {
    static const size_t depths[] = {10000, 100000};
    return ReplaceWithNesting(text, depths[c.Below(std::size(depths))], c);
}

// A string (a key or a value) replaced by a long one.
bool HugeString(std::string& text, MutationContext& c) {
    static const size_t lengths[] = {4096, 1 << 20};
    const size_t length = lengths[c.Below(std::size(lengths))];
    const std::vector<Token> tokens = Scan(text);
    const Token* t = Pick(tokens, {kString}, c);
    if (t == nullptr)
        return false;
    std::string huge(length + 2, static_cast<char>('a' + c.Below(26)));
    huge.front() = huge.back() = '"';
    text.replace(t->begin, t->end - t->begin, huge);
    return true;
}

// A string replaced by one holding escaped control characters, NUL, quotes or invalid UTF-8.
bool ControlString(std::string& text, MutationContext& c) {
    static const std::vector<std::string> values = {
        "\"a\\nb\"",      "\"ok\\u0000tail\"", "\"\\u0000\"",
        "\"tab\\there\"", "\"\\r\"",           "\"a\\\"b\"",
        "\"\xff\xfe\"",   "\"\xc3\"",          "\"\\ud800\"",
        "\"..\"",         "\"a/b\"",           "\" \""};
    return ReplaceToken(text, {kString}, values, c);
}

// A container element repeated many times: counts far beyond the authored ones.
bool RepeatElement(std::string& text, MutationContext& c) {
    const std::vector<Token> tokens = Scan(text);
    const Token* t = Pick(tokens, {kOpen}, c);
    if (t == nullptr || t->end == text.size() || t->end - t->begin > (1 << 16))
        return false;
    const std::string element = text.substr(t->begin, t->end - t->begin);
    // Up to a thousand copies, and about a megabyte at most: counts, not sizes, are the point.
    const size_t most = std::max<size_t>(2, (1 << 20) / element.size());
    const size_t times = std::min(most, c.OneIn(4) ? size_t{1000} : 2 + c.Below(30));
    std::string repeated;
    for (size_t i = 0; i < times; ++i)
        repeated += "," + element;
    text.insert(t->end, repeated);
    return true;
}

}  // namespace

std::vector<Mutation> JsonMutations() {
    return {{"json-edge-number", EdgeNumber},
            {"json-overflow-number", OverflowNumber},
            {"json-huge-finite-number", HugeFiniteNumber},
            {"json-non-finite-token", NonFiniteToken},
            {"json-swap-value", SwapValue},
            {"json-nesting", Nesting},
            {"json-deep-nesting", DeepNesting},
            {"json-huge-string", HugeString},
            {"json-control-string", ControlString},
            {"json-repeat-element", RepeatElement}};
}

}  // namespace fuzz
