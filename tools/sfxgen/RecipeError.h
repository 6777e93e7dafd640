#pragma once
// A recipe that cannot be turned into sound: names the file, the 1-based line and the problem.
// what() reads "file:line: problem", the form compilers use, so editors can jump to it; a
// problem with the file as a whole (it cannot be read) has line 0 and reads "file: problem".

#include <stdexcept>
#include <string>

namespace sfxgen {

class RecipeError : public std::runtime_error {
public:
    RecipeError(std::string file, int line, std::string problem)
        : std::runtime_error(Describe(file, line, problem)),
          file_(std::move(file)),
          line_(line),
          problem_(std::move(problem)) {}

    const std::string& File() const { return file_; }
    int Line() const { return line_; }
    const std::string& Problem() const { return problem_; }

private:
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on `"literal" + std::string&&`.
    static std::string Describe(const std::string& file, int line, const std::string& problem) {
        std::string text = file;
        if (line > 0) {
            text += ':';
            text += std::to_string(line);
        }
        text += ": ";
        text += problem;
        return text;
    }

    std::string file_;
    int line_;
    std::string problem_;
};

}  // namespace sfxgen
