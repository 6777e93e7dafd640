#pragma once
// One kind of change the mutation driver makes to an input. Each kind has a name, so that a
// failure report says what was done to the input.

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

struct MutationContext {
    std::mt19937_64& random;
    // Every corpus file, for splices.
    const std::vector<std::string>& corpus;

    // Uniform in [0, count); count > 0.
    size_t Below(size_t count) {
        return std::uniform_int_distribution<size_t>(0, count - 1)(random);
    }
    bool OneIn(size_t count) { return Below(count) == 0; }
};

struct Mutation {
    std::string name;
    // Changes `bytes` in place; false when the input offers nothing to apply it to (no number
    // to replace, too short to cut), and then `bytes` is unchanged.
    std::function<bool(std::string& bytes, MutationContext& context)> apply;
};

// Byte-level changes that suit any input: bit flips, interesting bytes, inserts, deletes,
// duplications, truncation and splices of other corpus files. None empties a non-empty input
// (the empty input is replayed on its own).
std::vector<Mutation> ByteMutations();
// Changes to the tokens of JSON text (valid or not): edge-case, overflowing and non-finite
// numbers, nesting, huge and control-character strings, swapped values, repeated elements.
std::vector<Mutation> JsonMutations();
// Changes to a store input (StoreFuzzInput): SQLite header fields, whole pages, WAL frames,
// parts dropped, emptied or taken from another input. Byte-level changes are applied to one
// part at a time by the driver.
std::vector<Mutation> StoreMutations();

}  // namespace fuzz
