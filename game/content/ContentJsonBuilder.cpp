#include "game/content/ContentJsonBuilder.h"

#include "game/content/ContentError.h"
#include "game/content/ContentLimits.h"

#include <fmt/format.h>

namespace {

// nlohmann's error number for a number that does not fit a double.
constexpr int kNumberOverflow = 406;

}  // namespace

std::optional<nlohmann::json> ContentJsonBuilder::Parse(const std::string& text, Stop& stop) {
    ContentJsonBuilder builder(text);
    const bool ok = json::sax_parse(text, &builder, json::input_format_t::json, /*strict=*/true,
                                    /*ignore_comments=*/true);
    if (!ok) {
        stop = std::move(builder.stop);
        return std::nullopt;
    }
    return std::move(builder.root);
}

nlohmann::json* ContentJsonBuilder::Put(json&& value) {
    if (levels.empty()) {
        root = std::move(value);
        haveRoot = true;
        return &root;
    }
    json& container = *levels.back().container;
    if (container.is_array()) {
        container.push_back(std::move(value));
        return &container.back();
    }
    // A repeated key keeps its last value, as nlohmann's own parser does.
    json& slot = container[levels.back().key];
    slot = std::move(value);
    return &slot;
}

bool ContentJsonBuilder::Open(json&& container) {
    if (levels.size() >= ContentLimits::depth) {
        stop.entry = ContentError::Shortened(PathOfNext());
        stop.problem = fmt::format("nested deeper than {} levels", ContentLimits::depth);
        return false;
    }
    levels.push_back({Put(std::move(container)), {}});
    return true;
}

std::string ContentJsonBuilder::PathOfNext() const {
    std::string path;
    for (size_t i = 0; i < levels.size(); ++i) {
        const Level& level = levels[i];
        if (level.container->is_array()) {
            // An array further out holds the open container as its last element; the innermost
            // one is about to receive its next.
            const size_t size = level.container->size();
            path += fmt::format("[{}]", i + 1 < levels.size() ? size - 1 : size);
        } else {
            path += (path.empty() ? "" : ".") + level.key;
        }
    }
    return path;
}

std::string ContentJsonBuilder::LineAndColumn(std::size_t byte) const {
    // Line and column of the byte where parsing stopped.
    size_t line = 1, column = 1;
    for (size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return fmt::format("line {}, column {}", line, column);
}

bool ContentJsonBuilder::null() {
    Put(json(nullptr));
    return true;
}

bool ContentJsonBuilder::boolean(bool value) {
    Put(json(value));
    return true;
}

bool ContentJsonBuilder::number_integer(json::number_integer_t value) {
    Put(json(value));
    return true;
}

bool ContentJsonBuilder::number_unsigned(json::number_unsigned_t value) {
    Put(json(value));
    return true;
}

bool ContentJsonBuilder::number_float(json::number_float_t value, const std::string&) {
    Put(json(value));
    return true;
}

bool ContentJsonBuilder::string(std::string& value) {
    Put(json(std::move(value)));
    return true;
}

bool ContentJsonBuilder::binary(json::binary_t& value) {
    Put(json(json::binary_t(std::move(value))));
    return true;
}

bool ContentJsonBuilder::start_object(std::size_t) {
    return Open(json::object());
}

bool ContentJsonBuilder::key(std::string& name) {
    levels.back().key = std::move(name);
    return true;
}

bool ContentJsonBuilder::end_object() {
    levels.pop_back();
    return true;
}

bool ContentJsonBuilder::start_array(std::size_t) {
    return Open(json::array());
}

bool ContentJsonBuilder::end_array() {
    levels.pop_back();
    return true;
}

bool ContentJsonBuilder::parse_error(std::size_t position, const std::string& lastToken,
                                     const nlohmann::detail::exception& error) {
    if (error.id == kNumberOverflow) {
        stop.entry = ContentError::Shortened(PathOfNext());
        stop.problem = fmt::format("{} is out of range (too large for a number)",
                                   ContentError::Shortened(lastToken));
        return false;
    }
    stop.entry = LineAndColumn(position);
    // nlohmann's text: "[json.exception.parse_error.101] parse error at line 1, column 2:
    // syntax error while parsing ..."; keep the part after the position.
    const std::string what = error.what();
    const size_t colon = what.find(": ");
    const std::string reason = colon == std::string::npos ? what : what.substr(colon + 2);
    // The reason quotes the last token read, which may be a whole megabyte of a string.
    constexpr size_t kReasonChars = 160;
    stop.problem =
        "not valid JSON: " +
        (reason.size() <= kReasonChars ? reason : reason.substr(0, kReasonChars) + "...");
    return false;
}
