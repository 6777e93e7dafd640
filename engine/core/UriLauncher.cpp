/*
 * Records each URI before the handler runs, so the list keeps it even if that throws.
 */
#include "engine/core/UriLauncher.h"

namespace engine {

void UriLauncher::Open(const std::string& uri) {
    Engine::Current().Service<UriLauncher>().Launch(uri);
}

void UriLauncher::Launch(const std::string& uri) {
    opened.push_back(uri);
    if (handler)
        handler(uri);
}

}  // namespace engine
