#pragma once
// The SAX handler behind ParseContentText: builds the document while it keeps the entry path
// of the value being read, so that a number too large for a double is reported at its entry
// ("skins[3].price") and nesting past ContentLimits::depth stops the parse at once, before the
// stack or the memory of a deep document is spent. Internal to game/content.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class ContentJsonBuilder {
public:
    using json = nlohmann::json;

    // Why a parse stopped: the entry (a path, or "line L, column C" for a syntax error) and the
    // problem, as a ContentError carries them.
    struct Stop {
        std::string entry;
        std::string problem;
    };

    // Parses `text` (comments allowed); the document, or the reason it was refused in `stop`.
    static std::optional<json> Parse(const std::string& text, Stop& stop);

    // nlohmann's SAX interface.
    bool null();
    bool boolean(bool value);
    bool number_integer(json::number_integer_t value);
    bool number_unsigned(json::number_unsigned_t value);
    bool number_float(json::number_float_t value, const std::string& text);
    bool string(std::string& value);
    bool binary(json::binary_t& value);
    bool start_object(std::size_t elements);
    bool key(std::string& name);
    bool end_object();
    bool start_array(std::size_t elements);
    bool end_array();
    bool parse_error(std::size_t position, const std::string& lastToken,
                     const nlohmann::detail::exception& error);

private:
    explicit ContentJsonBuilder(const std::string& text) : text(text) {}

    // Stores `value` where the parse stands; returns the stored value.
    json* Put(json&& value);
    bool Open(json&& container);
    // The entry path of the value read next: "platforms[3].segments".
    std::string PathOfNext() const;
    std::string LineAndColumn(std::size_t byte) const;

    struct Level {
        json* container;
        std::string key;  // of the member read next, in an object
    };

    const std::string& text;
    json root;
    bool haveRoot = false;
    std::vector<Level> levels;
    Stop stop;
};
