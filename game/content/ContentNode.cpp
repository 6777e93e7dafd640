/*
 * Gives checked, read-only access to parsed JSON and loads the text it comes from. ReadContentFile
 * collects a file's bytes and hands them to ParseContentText, which returns the value tree. A
 * caller wraps the root in a ContentNode, and each step down makes another node with a longer
 * path. The scalar readers test the stored type first, then convert, and a failed check ends in
 * Fail, which throws with the node's file and path.
 */
#include "game/content/ContentNode.h"

#include "game/content/ContentError.h"
#include "game/content/ContentJsonBuilder.h"
#include "game/content/ContentLimits.h"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

// Keeps only the address of v, so the parsed document must outlive this node and every node
// derived from it. The file and path are the node's own strings.
ContentNode::ContentNode(const nlohmann::json& v, std::string f, std::string p)
    : value(&v), file(std::move(f)), path(std::move(p)) {}

void ContentNode::Fail(const std::string& problem) const {
    throw ContentError(file, path, problem);
}

const char* ContentNode::TypeName() const {
    return value->type_name();
}

void ContentNode::Expect(bool ok, const char* what) const {
    if (!ok)
        Fail(fmt::format("expected {}, found {}", what, TypeName()));
}

// Gives false on a non-object instead of throwing. A member holding null still counts as present.
bool ContentNode::Has(std::string_view key) const {
    return value->is_object() && value->contains(key);
}

ContentNode ContentNode::Field(std::string_view key) const {
    Expect(value->is_object(), "an object");
    auto it = value->find(key);
    if (it == value->end())
        Fail(fmt::format("missing field \"{}\"", key));
    // The root has an empty path, so its member reads "cage" rather than ".cage"; one level
    // further down it becomes "cage.root".
    return ContentNode(*it, file, path.empty() ? std::string(key) : path + "." + std::string(key));
}

std::optional<ContentNode> ContentNode::OptionalField(std::string_view key) const {
    if (!Has(key))
        return std::nullopt;
    return Field(key);
}

void ContentNode::AllowOnly(const std::vector<std::string_view>& allowed) const {
    Expect(value->is_object(), "an object");
    for (auto it = value->begin(); it != value->end(); ++it) {
        bool known = false;
        for (std::string_view a : allowed)
            known = known || a == it.key();
        if (!known) {
            std::string list;
            for (std::string_view a : allowed)
                list += (list.empty() ? "" : ", ") + std::string(a);
            Fail(fmt::format("unknown field \"{}\" (known: {})", ContentError::Shortened(it.key()),
                             list));
        }
    }
}

std::vector<std::pair<std::string, ContentNode>> ContentNode::Members() const {
    Expect(value->is_object(), "an object");
    std::vector<std::pair<std::string, ContentNode>> out;
    // Members come out in key order, not file order, because nlohmann::json keeps objects sorted.
    for (auto it = value->begin(); it != value->end(); ++it) {
        out.emplace_back(it.key(), ContentNode(it.value(), file,
                                               path.empty() ? it.key() : path + "." + it.key()));
    }
    return out;
}

std::vector<ContentNode> ContentNode::Elements() const {
    Expect(value->is_array(), "an array");
    std::vector<ContentNode> out;
    out.reserve(value->size());
    for (size_t i = 0; i < value->size(); ++i) {
        out.emplace_back((*value)[i], file, fmt::format("{}[{}]", path, i));
    }
    return out;
}

std::vector<ContentNode> ContentNode::Elements(size_t most, std::string_view what) const {
    Expect(value->is_array(), "an array");
    // Each element node copies the file name and builds a path string, so the count is tested
    // before Elements() allocates any of them.
    if (value->size() > most)
        Fail(fmt::format("{} {}; at most {}", value->size(), what, most));
    return Elements();
}

// The value is the same and only the path changes, so errors in fields read through the result
// carry the label too.
ContentNode ContentNode::Labelled(const std::string& label) const {
    return ContentNode(*value, file, fmt::format("{} \"{}\"", path, label));
}

float ContentNode::Float() const {
    Expect(value->is_number(), "a number");
    double d = value->get<double>();
    // Must come before the cast, since narrowing a double beyond float's range is undefined. 1e39
    // is a finite double but is refused here.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        Fail(fmt::format("{} is out of range", d));
    }
    return static_cast<float>(d);
}

float ContentNode::Float(float min, float max) const {
    float f = Float();
    // Both bounds are inclusive. NaN would pass these comparisons, but Float() has already refused
    // it.
    if (f < min || f > max)
        Fail(fmt::format("{} is outside [{}, {}]", f, min, max));
    return f;
}

int32_t ContentNode::Int() const {
    Expect(value->is_number(), "an integer");
    // A number stored as floating point is accepted when it is whole: 3.0 gives 3, while 3.5
    // fails.
    if (value->is_number_float()) {
        double d = value->get<double>();
        if (d != std::floor(d))
            Fail(fmt::format("expected an integer, found {}", d));
        // Both int32 limits are exact as doubles, so this comparison loses nothing. Infinity
        // equals its own floor and is stopped here.
        if (d < std::numeric_limits<int32_t>::min() || d > std::numeric_limits<int32_t>::max()) {
            Fail(fmt::format("{} is out of range", d));
        }
        return static_cast<int32_t>(d);
    }
    if (value->is_number_unsigned()) {
        uint64_t u = value->get<uint64_t>();
        // Compared as unsigned 64-bit, because a value above the int64 maximum would turn negative
        // if read as signed.
        if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
            Fail(fmt::format("{} is out of range", u));
        }
        return static_cast<int32_t>(u);
    }
    int64_t i = value->get<int64_t>();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) {
        Fail(fmt::format("{} is out of range", i));
    }
    return static_cast<int32_t>(i);
}

int32_t ContentNode::Int(int32_t min, int32_t max) const {
    int32_t i = Int();
    if (i < min || i > max)
        Fail(fmt::format("{} is outside {}..{}", i, min, max));
    return i;
}

bool ContentNode::Bool() const {
    Expect(value->is_boolean(), "true or false");
    return value->get<bool>();
}

std::string ContentNode::String() const {
    Expect(value->is_string(), "a string");
    return value->get<std::string>();
}

glm::vec3 ContentNode::Vec3() const {
    // The size is settled here, so the three indexed reads below stay in bounds.
    Expect(value->is_array() && value->size() == 3, "an array of 3 numbers");
    std::vector<ContentNode> e = Elements();
    return {e[0].Float(), e[1].Float(), e[2].Float()};
}

glm::vec4 ContentNode::Color() const {
    std::string s = String();
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    // The length is tested first, so s[0] is not read from an empty string.
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
    for (size_t i = 1; ok && i < s.size(); ++i)
        ok = hex(s[i]) >= 0;
    if (!ok)
        Fail(fmt::format("\"{}\" is not a colour (\"#rrggbb\" or \"#rrggbbaa\")", s));
    // Joins two hex digits into 0..255 and scales to 0..1. For "#ff8000", channel(3) is (8 * 16 +
    // 0) / 255, about 0.502, and alpha becomes 1.
    auto channel = [&](size_t at) {
        return static_cast<float>(hex(s[at]) * 16 + hex(s[at + 1])) / 255.0f;
    };
    return {channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
}

// The fallback covers an absent member only; a present one of the wrong type still throws. The
// other keyed readers work the same way.
float ContentNode::Float(std::string_view key, float fallback) const {
    auto f = OptionalField(key);
    return f ? f->Float() : fallback;
}

int32_t ContentNode::Int(std::string_view key, int32_t fallback) const {
    auto f = OptionalField(key);
    return f ? f->Int() : fallback;
}

bool ContentNode::Bool(std::string_view key, bool fallback) const {
    auto f = OptionalField(key);
    return f ? f->Bool() : fallback;
}

glm::vec3 ContentNode::Vec3(std::string_view key, glm::vec3 fallback) const {
    auto f = OptionalField(key);
    return f ? f->Vec3() : fallback;
}

nlohmann::json ParseContentText(const std::string& text, const std::string& file) {
    if (text.size() > ContentLimits::fileBytes) {
        throw ContentError(file, {},
                           fmt::format("{} bytes; a content file holds at most {}", text.size(),
                                       ContentLimits::fileBytes));
    }
    ContentJsonBuilder::Stop stop;
    std::optional<nlohmann::json> parsed = ContentJsonBuilder::Parse(text, stop);
    if (!parsed)
        throw ContentError(file, stop.entry, stop.problem);
    // Moved explicitly, since returning *parsed would copy the whole tree.
    return std::move(*parsed);
}

nlohmann::json ReadContentFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ContentError(path, {}, "cannot be read (missing or not readable)");
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    // On failure file_size returns the largest uintmax_t, so ec is tested first; otherwise an
    // unknown size would look like an oversized file.
    if (!ec && size > ContentLimits::fileBytes) {
        throw ContentError(path, {},
                           fmt::format("{} bytes; a content file holds at most {}", size,
                                       ContentLimits::fileBytes));
    }
    // A file whose size is not known beforehand (a pipe, a device) is read no further than one
    // byte past the limit, which ParseContentText then refuses.
    std::string text;
    char chunk[1 << 16];
    // The last, partly filled read sets the stream's fail state yet delivers bytes, so the loop
    // goes by gcount() instead of the stream's state.
    while (text.size() <= ContentLimits::fileBytes && in.read(chunk, sizeof chunk).gcount() > 0) {
        text.append(chunk, static_cast<size_t>(in.gcount()));
    }
    // Reaching the end sets only eof and fail; bad means a real read error, and without this test
    // a cut-off text would go on to be parsed.
    if (in.bad())
        throw ContentError(path, {}, "cannot be read");
    return ParseContentText(text, path);
}
