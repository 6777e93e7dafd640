/*
 * Makes each mutated input from the corpus, a seed and an input number alone, so one can be made
 * again without those before it. The constructor flags the byte-level mutations of store inputs,
 * and Make sends those through ApplyToPart. Every choice draws on one generator, so adding or
 * reordering draws changes the inputs a seed gives.
 */
#include "Mutator.h"

#include "StoreFuzzInput.h"

#include <stdexcept>

namespace fuzz {

std::vector<Mutation> Mutator::Catalogue(Format format) {
    std::vector<Mutation> all = ByteMutations();
    std::vector<Mutation> extra;
    if (format == Format::Json)
        extra = JsonMutations();
    if (format == Format::Store)
        extra = StoreMutations();
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
}

Mutator::Mutator(Format f, std::vector<std::string> files)
    : format(f), corpus(std::move(files)), mutations(Catalogue(f)) {
    if (corpus.empty())
        throw std::invalid_argument("no corpus file to mutate");
    const size_t byteCount = ByteMutations().size();
    // Relies on Catalogue putting the byte mutations first.
    for (size_t i = 0; i < mutations.size(); ++i)
        byteLevel.push_back(format == Format::Store && i < byteCount);
}

bool Mutator::ApplyToPart(const Mutation& mutation, std::string& bytes,
                          MutationContext& context) const {
    StoreFuzzInput parts = StoreFuzzInput::Split(bytes);
    // With an empty WAL the database is taken without a draw.
    std::string& part = parts.wal.empty() || context.OneIn(2) ? parts.database : parts.wal;
    if (!mutation.apply(part, context))
        return false;
    bytes = parts.Join();
    return true;
}

Mutator::Input Mutator::Make(uint64_t seed, uint64_t number) const {
    // seed_seq keeps 32 bits of each value, so both halves are passed; otherwise seeds 1 and 2^32
    // + 1 would give the same inputs.
    std::seed_seq sequence{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32),
                           static_cast<uint32_t>(number), static_cast<uint32_t>(number >> 32)};
    std::mt19937_64 random(sequence);
    MutationContext context{random, corpus};
    const size_t base = context.Below(corpus.size());
    Input input{corpus[base], base, {}};
    const size_t count = 1 + context.Below(4);
    // A mutation that finds nothing to change still uses up a try, so the loop ends even when none
    // applies: a count of 3 allows 12 tries.
    for (size_t applied = 0, tries = 0; applied < count && tries < 4 * count; ++tries) {
        const size_t pick = context.Below(mutations.size());
        const bool changed = byteLevel[pick] ? ApplyToPart(mutations[pick], input.bytes, context)
                                             : mutations[pick].apply(input.bytes, context);
        if (!changed)
            continue;
        input.description += (applied++ == 0 ? "" : ", ") + mutations[pick].name;
    }
    return input;
}

}  // namespace fuzz
