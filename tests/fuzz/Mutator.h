#pragma once
// Makes the inputs of the mutation driver: each one a corpus file changed by one to four
// mutations, all drawn from a generator seeded with (run seed, input number), so input n of a
// run is the same on every machine and can be made again on its own.

#include "Mutation.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

class Mutator {
public:
    enum class Format {
        Bytes,  // byte-level mutations only
        Json,   // byte-level and JSON token mutations
        Store,  // store mutations, and byte-level ones applied to one part (StoreFuzzInput)
    };

    // `corpus` must not be empty.
    Mutator(Format format, std::vector<std::string> corpus);

    struct Input {
        std::string bytes;
        size_t base = 0;          // the corpus file it started from
        std::string description;  // the mutations applied, in order
    };
    Input Make(uint64_t seed, uint64_t number) const;

private:
    static std::vector<Mutation> Catalogue(Format format);
    bool ApplyToPart(const Mutation& mutation, std::string& bytes, MutationContext& context) const;

    Format format;
    std::vector<std::string> corpus;
    std::vector<Mutation> mutations;
    std::vector<bool> byteLevel;  // per mutation: applied to one part of a store input
};

}  // namespace fuzz
