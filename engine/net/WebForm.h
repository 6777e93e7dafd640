#pragma once
// A web form as the body of a POST: name=value pairs joined by '&', in the order they were
// added, names and values percent-encoded (content type application/x-www-form-urlencoded).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class WebForm {
public:
    static constexpr std::string_view kContentType = "application/x-www-form-urlencoded";

    void AddField(std::string name, std::string value);
    // The value as decimal text.
    void AddField(std::string name, long long value);

    const std::vector<std::pair<std::string, std::string>>& Fields() const { return fields; }
    // The encoded body.
    std::string Encoded() const;

    // Percent-encodes every byte but the unreserved ones (letters, digits, '-', '.', '_', '~'),
    // so the text survives any form decoder; a space becomes "%20".
    static std::string Escape(std::string_view text);

private:
    std::vector<std::pair<std::string, std::string>> fields;
};

}  // namespace engine
