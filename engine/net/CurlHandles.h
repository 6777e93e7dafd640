/*
 * Pairs each libcurl object type with its own cleanup function, so a unique_ptr releases it on
 * reset or destruction.
 */
#pragma once
// Owning handles of libcurl's objects.

#include <curl/curl.h>

#include <memory>

namespace engine {

struct CurlEasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct CurlMultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
// Frees the whole list, not just its first node. libcurl does not copy a header list, so it must
// last through the transfer.
struct CurlListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct CurlUrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

using EasyHandle = std::unique_ptr<CURL, CurlEasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, CurlMultiDeleter>;
using HeaderList = std::unique_ptr<curl_slist, CurlListDeleter>;
using UrlHandle = std::unique_ptr<CURLU, CurlUrlDeleter>;

// curl_global_init, once per process, before the first handle.
void EnsureCurlInitialised();

}  // namespace engine
