#pragma once
// The engine's web requests: HTTPS transfers that run beside the game while the main thread
// keeps stepping frames. The client is a per-engine service and system: each frame, when it
// reads input (step 2), it advances every transfer without blocking and finishes those that
// are done, so a coroutine resumed at step 7 sees them in the same frame.
//
// Every request verifies the server's certificate and name; nothing ever falls back to an
// unverified connection. Only https is sent, or plain http to a loopback address (a local test
// server); no redirect is followed. A connect limit and a total limit end a transfer to a
// server that does not answer as an error.
//
//   auto request = engine.Service<HttpClient>().PostForm(url, form);
//   WaitUntil done([pending = request.get()] { return pending->Done(); });
//   co_await done;
//   if (request->Error().empty()) Use(request->Body());
//
// The awaiter is a named variable: GCC 12 destroys the temporaries of a co_await expression
// twice, so a lambda holding the shared handle, written inside the co_await, would release the
// request under the waiting coroutine.

#include "engine/core/Engine.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/WebForm.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct HttpLimits {
    long connectMilliseconds = 5000;  // name lookup, TCP and TLS handshakes
    long totalMilliseconds = 15000;   // the whole transfer
};

class HttpClient : public EngineService, public EngineSystem {
public:
    explicit HttpClient(Engine& engine);
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Sends `form` as a POST to `url`. The transfer starts on the next poll; a request whose
    // address is refused (empty, not a URL, a scheme other than https, plain http to another
    // host than a loopback one) is finished at once with the reason as its error.
    std::shared_ptr<const HttpRequest> PostForm(const std::string& url, const WebForm& form);

    // For later requests.
    void SetLimits(const HttpLimits& limits);
    const HttpLimits& Limits() const;

    // Trusts the certificates of a PEM file for every later request, besides the system's
    // trusted ones. Empty on success, else why the file cannot be used (nothing changes).
    std::string TrustCertificates(const std::filesystem::path& pemFile);

    // Every request of this engine, oldest first (the state dump lists them).
    const std::vector<std::shared_ptr<const HttpRequest>>& Requests() const;
    // Requests whose transfer is still under way.
    size_t InFlight() const;

    // Advances the transfers without waiting and finishes the completed ones. Called once per
    // frame (step 2); tests may call it between frames.
    void Poll();
    void ReadInput() override { Poll(); }

private:
    struct Impl;
    Engine& engine;
    std::unique_ptr<Impl> impl;
};

}  // namespace engine
