#include "engine/net/HttpClient.h"

#include "engine/core/Log.h"
#include "engine/net/CurlHandles.h"
#include "engine/net/Url.h"

#include <fmt/format.h>

#include <fstream>
#include <mutex>
#include <sstream>

namespace engine {

void EnsureCurlInitialised() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

namespace {

size_t AppendBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Where libcurl finds the system's trusted certificates when told nothing: the bundle file
// (CURLINFO_CAINFO) or the hashed folder (CURLINFO_CAPATH); empty when it has none.
std::string SystemCaLocation(CURLINFO which) {
    EasyHandle probe(curl_easy_init());
    char* path = nullptr;
    if (!probe || curl_easy_getinfo(probe.get(), which, &path) != CURLE_OK || !path)
        return {};
    return path;
}

}  // namespace

// One transfer under way: its easy handle, what libcurl writes into, and the request it fills.
struct Transfer {
    std::shared_ptr<HttpRequest> request;
    EasyHandle easy;
    HeaderList headers;
    std::string received;
    char errorText[CURL_ERROR_SIZE] = {};
};

struct HttpClient::Impl {
    MultiHandle multi;
    HttpLimits limits;
    // The system's trusted certificates come from its hashed folder when there is one: OpenSSL
    // reads from it only the issuer a server's chain needs, where loading the whole bundle file
    // costs tens of milliseconds of the frame that opens each TLS connection.
    bool systemFolder = false;
    // Certificates trusted besides the system's, as one PEM text: the extra ones alone with a
    // system folder, else the system's bundle followed by them; empty while none was added.
    std::string trustedPem;
    std::vector<std::unique_ptr<Transfer>> transfers;
    std::vector<std::shared_ptr<const HttpRequest>> requests;

    void Finish(Transfer& transfer, CURLcode result);
};

HttpClient::HttpClient(Engine& e) : engine(e), impl(std::make_unique<Impl>()) {
    EnsureCurlInitialised();
    impl->multi.reset(curl_multi_init());
    std::error_code ec;
    const std::string folder = SystemCaLocation(CURLINFO_CAPATH);
    impl->systemFolder = !folder.empty() && std::filesystem::is_directory(folder, ec);
    engine.AddSystem(this);
}

HttpClient::~HttpClient() {
    engine.RemoveSystem(this);
    for (const std::unique_ptr<Transfer>& transfer : impl->transfers)
        curl_multi_remove_handle(impl->multi.get(), transfer->easy.get());
    impl->transfers.clear();
}

void HttpClient::SetLimits(const HttpLimits& limits) {
    impl->limits = limits;
}

const HttpLimits& HttpClient::Limits() const {
    return impl->limits;
}

std::string HttpClient::TrustCertificates(const std::filesystem::path& pemFile) {
    const std::string extra = ReadFile(pemFile);
    if (extra.empty())
        return "cannot read the certificate file \"" + pemFile.string() + "\"";
    if (extra.find("-----BEGIN CERTIFICATE-----") == std::string::npos)
        return std::string("\"").append(pemFile.string()).append("\" holds no PEM certificate");
    if (impl->trustedPem.empty() && !impl->systemFolder) {
        // libcurl takes one bundle: giving it ours replaces the system's bundle file, so without
        // the system's folder ours starts with the system's bundle.
        const std::string system = SystemCaLocation(CURLINFO_CAINFO);
        if (!system.empty())
            impl->trustedPem = ReadFile(system);
    }
    if (!impl->trustedPem.empty() && impl->trustedPem.back() != '\n')
        impl->trustedPem += '\n';
    impl->trustedPem += extra;
    return {};
}

const std::vector<std::shared_ptr<const HttpRequest>>& HttpClient::Requests() const {
    return impl->requests;
}

size_t HttpClient::InFlight() const {
    return impl->transfers.size();
}

std::shared_ptr<const HttpRequest> HttpClient::PostForm(const std::string& url,
                                                        const WebForm& form) {
    auto request = std::make_shared<HttpRequest>();
    request->url = url;
    request->requestBody = form.Encoded();
    request->contentType = std::string(WebForm::kContentType);
    impl->requests.push_back(request);

    auto refuse = [&](std::string why) {
        request->error = std::move(why);
        request->state = HttpRequest::State::Finished;
        return request;
    };
    if (url.empty())
        return refuse("no URL is configured to send the request to");
    if (std::string why = CheckRequestUrl(url); !why.empty())
        return refuse("refused \"" + url + "\": " + why);
    const bool loopback = IsLoopbackHost(ParseUrl(url)->host);

    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->easy.reset(curl_easy_init());
    CURL* easy = transfer->easy.get();
    if (!easy)
        return refuse("out of memory");
    const std::string contentTypeHeader = "Content-Type: " + request->contentType;
    transfer->headers.reset(curl_slist_append(nullptr, contentTypeHeader.c_str()));

    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https,http");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A proxy cannot reach this machine's loopback address: a local server is asked directly.
    if (loopback)
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (impl->systemFolder)
        curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);  // the folder serves the system's
    if (!impl->trustedPem.empty()) {
        curl_blob blob{impl->trustedPem.data(), impl->trustedPem.size(), CURL_BLOB_COPY};
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    }
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, impl->limits.connectMilliseconds);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, impl->limits.totalMilliseconds);
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request->requestBody.size()));
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request->requestBody.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->received);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    if (CURLMcode code = curl_multi_add_handle(impl->multi.get(), easy); code != CURLM_OK)
        return refuse(std::string("cannot start the transfer: ") + curl_multi_strerror(code));
    impl->transfers.push_back(std::move(transfer));
    return request;
}

void HttpClient::Impl::Finish(Transfer& transfer, CURLcode result) {
    HttpRequest& request = *transfer.request;
    curl_easy_getinfo(transfer.easy.get(), CURLINFO_RESPONSE_CODE, &request.status);
    request.body = std::move(transfer.received);
    if (result != CURLE_OK) {
        request.error = transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(result);
    } else if (request.status >= 400) {
        request.error = fmt::format("HTTP status {}", request.status);
    }
    request.state = HttpRequest::State::Finished;
}

void HttpClient::Poll() {
    if (impl->transfers.empty())
        return;
    int running = 0;
    if (CURLMcode code = curl_multi_perform(impl->multi.get(), &running); code != CURLM_OK)
        Log::Errorf("web requests: {}", curl_multi_strerror(code));
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(impl->multi.get(), &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        Transfer* transfer = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&transfer));
        impl->Finish(*transfer, result);
        curl_multi_remove_handle(impl->multi.get(), easy);
        std::erase_if(impl->transfers, [transfer](const std::unique_ptr<Transfer>& t) {
            return t.get() == transfer;
        });
    }
}

}  // namespace engine
