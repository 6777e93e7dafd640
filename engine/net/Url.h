#pragma once
// The parts of a request's address, and the rule every request's address keeps to: https, or
// plain http to a loopback address only (a local test server); nothing else is sent.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct Url {
    std::string scheme;  // lower case: "https"
    std::string host;    // as written, an IPv6 address without its brackets
    std::string path;    // "/" when the address has none
};

// The parts of an absolute URL, or nothing (with the reason in `error`) when it is not one.
std::optional<Url> ParseUrl(std::string_view text, std::string* error = nullptr);

// 127.0.0.0/8, ::1 and "localhost".
bool IsLoopbackHost(std::string_view host);

// Empty when a request may go to `text`; otherwise why it may not.
std::string CheckRequestUrl(std::string_view text);

}  // namespace engine
