/*
 * Builds the body of a form POST from its fields; a repeated name stays a separate pair. Names and
 * values are escaped before they are joined, so a '&' or '=' inside a value cannot pass for a
 * separator.
 */
#include "engine/net/WebForm.h"

namespace engine {

void WebForm::AddField(std::string name, std::string value) {
    fields.emplace_back(std::move(name), std::move(value));
}

void WebForm::AddField(std::string name, long long value) {
    AddField(std::move(name), std::to_string(value));
}

std::string WebForm::Encoded() const {
    std::string body;
    for (const auto& [name, value] : fields) {
        // Even an empty name and value leave a '=' behind, so only the first field finds the body
        // empty.
        if (!body.empty())
            body += '&';
        body += Escape(name);
        body += '=';
        body += Escape(value);
    }
    return body;
}

std::string WebForm::Escape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                                byte == '_' || byte == '~';
        if (unreserved) {
            out += ch;
        } else {
            // High half first: '&' is 0x26 and becomes "%26".
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0f];
        }
    }
    return out;
}

}  // namespace engine
