#pragma once
// One web request of the HttpClient, shared between the client and whoever waits for it (a
// coroutine waiting until Done(); see HttpClient): it outlives the frame it was made in and the
// transfer. Everything in it changes only on the main thread, in the client's
// per-frame poll (or at once, for a request refused before it was sent).

#include <string>

namespace engine {

class HttpRequest {
public:
    enum class State {
        Waiting,   // the transfer is under way
        Finished,  // done: Error() and Body() hold the outcome
    };

    const std::string& Url() const { return url; }
    // What was sent: the request body and its content type.
    const std::string& RequestBody() const { return requestBody; }
    const std::string& ContentType() const { return contentType; }

    State GetState() const { return state; }
    bool Done() const { return state == State::Finished; }
    // Empty on success. A transfer that failed (refused address, no connection, TLS, a limit)
    // or an answer with an HTTP status of 400 or more is an error.
    const std::string& Error() const { return error; }
    // The answer's body as received (also on an HTTP error status); empty while waiting.
    const std::string& Body() const { return body; }
    // The answer's HTTP status; 0 when none arrived.
    long Status() const { return status; }

    static const char* StateName(State state);

private:
    friend class HttpClient;
    std::string url;
    std::string requestBody;
    std::string contentType;
    State state = State::Waiting;
    std::string error;
    std::string body;
    long status = 0;
};

}  // namespace engine
