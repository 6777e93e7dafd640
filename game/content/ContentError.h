#pragma once
// A problem in an authored content file: which file, which entry, what is wrong. The message
// is one line: "<file>: <entry>: <problem>".

#include <stdexcept>
#include <string>

class ContentError : public std::runtime_error {
public:
    ContentError(std::string file, std::string entry, std::string problem);

    const std::string file;
    const std::string entry;  // a path such as platforms[3] "zigzag".segments; may be empty
    const std::string problem;

    // How much of a name, token or path from a file a message quotes: at most 40 bytes, then
    // "...". A file may hold a member name or a token of any length.
    static std::string Shortened(const std::string& text);
};
