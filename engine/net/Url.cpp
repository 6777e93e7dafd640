/*
 * Splits an address with libcurl's URL parser and decides whether a request may go to it.
 * CheckRequestUrl parses first, then judges the scheme and, for plain http, the host. Its empty
 * result means allowed, so a failed parse has to come back with a non-empty reason. No name is
 * looked up: the loopback test reads only the host's text.
 */
#include "engine/net/Url.h"

#include "engine/net/CurlHandles.h"

#include <fmt/format.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

// An absent part and a failed read both give an empty string. libcurl allocates the value, so it
// is copied and then released with curl_free.
std::string Part(CURLU* url, CURLUPart part) {
    char* value = nullptr;
    if (curl_url_get(url, part, &value, 0) != CURLUE_OK || !value)
        return {};
    std::string text(value);
    curl_free(value);
    return text;
}

std::string Lower(std::string text) {
    // std::tolower is undefined for negative values, hence the unsigned char for bytes above 0x7F.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return text;
}

}  // namespace

std::optional<Url> ParseUrl(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<Url> {
        if (error)
            *error = std::move(why);
        return std::nullopt;
    };
    if (text.empty())
        return fail("no URL");
    // libcurl reads up to a NUL: one inside would cut the address short unseen.
    if (text.find('\0') != std::string_view::npos)
        return fail("the URL holds a NUL byte");
    UrlHandle url(curl_url());
    if (!url)
        return fail("out of memory");
    const std::string copy(text);
    // Without flags libcurl does not guess a scheme: "example.com/x" fails here.
    if (CURLUcode code = curl_url_set(url.get(), CURLUPART_URL, copy.c_str(), 0);
        code != CURLUE_OK) {
        return fail(fmt::format("not an absolute URL ({})", curl_url_strerror(code)));
    }
    Url parts;
    parts.scheme = Lower(Part(url.get(), CURLUPART_SCHEME));
    parts.host = Part(url.get(), CURLUPART_HOST);
    // "[::1]" becomes "::1", the form inet_pton accepts.
    if (parts.host.size() >= 2 && parts.host.front() == '[' && parts.host.back() == ']')
        parts.host = parts.host.substr(1, parts.host.size() - 2);
    parts.path = Part(url.get(), CURLUPART_PATH);
    if (parts.path.empty())
        parts.path.push_back('/');
    if (parts.host.empty())
        return fail("the URL names no host");
    return parts;
}

bool IsLoopbackHost(std::string_view host) {
    if (Lower(std::string(host)) == "localhost")
        return true;
    const std::string text(host);
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.c_str(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

std::string CheckRequestUrl(std::string_view text) {
    std::string error;
    std::optional<Url> url = ParseUrl(text, &error);
    if (!url)
        return error;
    if (url->scheme == "https")
        return {};
    if (url->scheme == "http") {
        if (IsLoopbackHost(url->host))
            return {};
        return fmt::format("plain http goes to a loopback address only, not to \"{}\"; use https",
                           url->host);
    }
    return fmt::format("the scheme \"{}\" is not https", url->scheme);
}

}  // namespace engine
