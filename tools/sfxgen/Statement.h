#pragma once
// One non-blank recipe line split into tokens, with the checked conversions every keyword
// handler needs. Every failure throws RecipeError naming the file and the line.

#include <string>
#include <string_view>
#include <vector>

namespace sfxgen {

class Statement {
public:
    Statement(const std::string& file, int line, std::vector<std::string> tokens)
        : file_(&file), line_(line), tokens_(std::move(tokens)) {}

    int Line() const { return line_; }
    const std::string& File() const { return *file_; }
    const std::string& Keyword() const { return tokens_.front(); }
    size_t ArgCount() const { return tokens_.size() - 1; }
    const std::string& Arg(size_t i) const { return tokens_.at(i + 1); }

    // Fails with "'keyword' expects: <usage>" unless min <= ArgCount() <= max.
    void ExpectArgs(size_t min, size_t max, std::string_view usage) const;
    // Argument i as a finite number within [min, max].
    double Number(size_t i, double min, double max) const;
    int Integer(size_t i, int min, int max) const;
    // Argument i, which must be one of `choices`; returns its index.
    size_t Choice(size_t i, const std::vector<std::string_view>& choices) const;

    [[noreturn]] void Fail(const std::string& problem) const;

private:
    const std::string* file_;
    int line_;
    std::vector<std::string> tokens_;
};

}  // namespace sfxgen
