/*
 * Posts an empty form to the address in the first argument, runs engine frames until the request
 * finishes, then prints its error.
 */
#include "engine/net/HttpClient.h"
#include <cstdio>
#include <thread>
int main(int, char** argv) {
    engine::Engine e;
    auto& c = e.Service<engine::HttpClient>();
    c.SetLimits({300, 3000});
    engine::WebForm f;
    auto r = c.PostForm(argv[1], f);
    while (!r->Done()) { e.Frame(1.0/60); std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
    std::printf("'%s'\n", r->Error().c_str());
}
