/*
 * Names a request's state in lower case, or "?" for a value outside the enum.
 */
#include "engine/net/HttpRequest.h"

namespace engine {

const char* HttpRequest::StateName(State state) {
    switch (state) {
        case State::Waiting:
            return "waiting";
        case State::Finished:
            return "finished";
    }
    return "?";
}

}  // namespace engine
