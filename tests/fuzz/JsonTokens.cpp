/*
 * Finds token ranges and bracket depth in JSON text without checking its grammar, so damaged text
 * still gives usable ranges. Scan makes one pass, with a stack of indexes to fill in where each
 * container ends. NestingDepth walks the text separately with a counter and builds no tokens.
 */
#include "JsonTokens.h"

#include <algorithm>

namespace fuzz {
namespace {

bool IsNumberByte(char ch) {
    return (ch >= '0' && ch <= '9') || ch == '-' || ch == '+' || ch == '.' || ch == 'e' ||
           ch == 'E';
}

}  // namespace

std::vector<Token> Scan(std::string_view text) {
    std::vector<Token> tokens;
    std::vector<size_t> open;  // indexes into tokens of unclosed containers
    for (size_t i = 0; i < text.size();) {
        const char ch = text[i];
        if (ch == '"') {
            size_t j = i + 1;
            while (j < text.size() && text[j] != '"')
                j += text[j] == '\\' ? 2 : 1;
            j = std::min(j + 1, text.size());
            tokens.push_back({Token::Kind::String, i, j});
            i = j;
        } else if (ch == '-' || (ch >= '0' && ch <= '9')) {
            size_t j = i + 1;
            while (j < text.size() && IsNumberByte(text[j]))
                ++j;
            tokens.push_back({Token::Kind::Number, i, j});
            i = j;
        } else if (ch == 't' || ch == 'f' || ch == 'n') {
            size_t j = i + 1;
            while (j < text.size() && text[j] >= 'a' && text[j] <= 'z')
                ++j;
            tokens.push_back({Token::Kind::Literal, i, j});
            i = j;
        } else if (ch == '[' || ch == '{') {
            open.push_back(tokens.size());
            // Pushed before its contents to keep text order; the end is provisional until a close
            // of either bracket kind sets it.
            tokens.push_back({Token::Kind::Open, i, text.size()});
            ++i;
        } else if ((ch == ']' || ch == '}') && !open.empty()) {
            tokens[open.back()].end = i + 1;
            open.pop_back();
            ++i;
        } else {
            ++i;
        }
    }
    return tokens;
}

size_t NestingDepth(std::string_view text) {
    size_t depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (inString) {
            if (ch == '\\')
                ++i;
            else if (ch == '"')
                inString = false;
        } else if (ch == '"') {
            inString = true;
        } else if (ch == '[' || ch == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((ch == ']' || ch == '}') && depth > 0) {
            // The check above skips a stray close, so depth cannot wrap below zero: ]][ gives 1.
            --depth;
        }
    }
    return deepest;
}

}  // namespace fuzz
