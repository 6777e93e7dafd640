#pragma once
// A value of a parsed content file together with its place (file and entry path), so every
// check can say exactly where the problem is. Reading a field of the wrong type, a missing
// field, a number out of range or an unknown field throws ContentError.

#include <nlohmann/json.hpp>

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ContentNode {
public:
    ContentNode(const nlohmann::json& value, std::string file, std::string path = {});

    const std::string& File() const { return file; }
    const std::string& Path() const { return path; }
    const nlohmann::json& Json() const { return *value; }

    // Object members.
    bool Has(std::string_view key) const;
    ContentNode Field(std::string_view key) const;  // required
    std::optional<ContentNode> OptionalField(std::string_view key) const;
    // Every member must be one of `allowed` (catches misspelt field names).
    void AllowOnly(const std::vector<std::string_view>& allowed) const;
    std::vector<std::pair<std::string, ContentNode>> Members() const;

    // Arrays.
    std::vector<ContentNode> Elements() const;
    // The elements of an array of at most `most` entries; a longer one fails before any element
    // is looked at, naming the count: "400000 platform templates; at most 256".
    std::vector<ContentNode> Elements(size_t most, std::string_view what) const;
    // This node with a readable label appended to its path: platforms[3] "zigzag".
    ContentNode Labelled(const std::string& label) const;

    // Scalars.
    float Float() const;  // any finite number
    float Float(float min, float max) const;
    int32_t Int() const;  // an integer in int32 range
    int32_t Int(int32_t min, int32_t max) const;
    bool Bool() const;
    std::string String() const;
    glm::vec3 Vec3() const;   // [x, y, z]
    glm::vec4 Color() const;  // "#rrggbb" or "#rrggbbaa"

    // Convenience readers of optional members with a default.
    float Float(std::string_view key, float fallback) const;
    int32_t Int(std::string_view key, int32_t fallback) const;
    bool Bool(std::string_view key, bool fallback) const;
    glm::vec3 Vec3(std::string_view key, glm::vec3 fallback) const;

    [[noreturn]] void Fail(const std::string& problem) const;

private:
    const char* TypeName() const;
    void Expect(bool ok, const char* what) const;

    const nlohmann::json* value;
    std::string file;
    std::string path;
};

// Parses a whole file's text (comments allowed). A syntax error names the line and column; a
// number too large for a double names its entry; text past ContentLimits::fileBytes or nested
// past ContentLimits::depth is refused before it is parsed further.
nlohmann::json ParseContentText(const std::string& text, const std::string& file);
// Reads and parses a file; a missing or unreadable file, or one past ContentLimits::fileBytes
// (checked before it is read), is a ContentError naming it.
nlohmann::json ReadContentFile(const std::string& path);
