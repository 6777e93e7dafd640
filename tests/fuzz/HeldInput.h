#pragma once
// Shapes of input that today's code under test is known to fail, which a test run holds back
// (does not run) by name until the code handles them, when the name comes off the test's list.
// They are recognised on the input itself, whatever mutation made it. The inputs of those
// shapes that a fuzzer found are kept in corpus-pending/.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

struct HeldInput {
    std::string name;
    std::function<bool(std::string_view input)> matches;

    // Every shape that can be held back, for JSON text and for store inputs.
    static std::vector<HeldInput> Catalogue();
};

}  // namespace fuzz
