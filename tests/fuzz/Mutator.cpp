#include "Mutator.h"

#include "StoreFuzzInput.h"

#include <algorithm>
#include <stdexcept>

namespace fuzz {

std::vector<Mutation> Mutator::Catalogue(Format format) {
    std::vector<Mutation> all = ByteMutations();
    std::vector<Mutation> extra;
    if (format == Format::Json) extra = JsonMutations();
    if (format == Format::Store) extra = StoreMutations();
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
}

std::vector<std::string> Mutator::Names(Format format) {
    std::vector<std::string> names;
    for (const Mutation& m : Catalogue(format)) names.push_back(m.name);
    return names;
}

Mutator::Mutator(Format f, std::vector<std::string> files, const std::set<std::string>& heldBack)
    : format(f), corpus(std::move(files)) {
    if (corpus.empty()) throw std::invalid_argument("no corpus file to mutate");
    const std::vector<std::string> known = Names(format);
    for (const std::string& name : heldBack) {
        if (std::find(known.begin(), known.end(), name) == known.end())
            throw std::invalid_argument("no mutation named \"" + name + "\"");
    }
    const size_t byteCount = ByteMutations().size();
    std::vector<Mutation> all = Catalogue(format);
    for (size_t i = 0; i < all.size(); ++i) {
        if (heldBack.count(all[i].name)) continue;
        mutations.push_back(std::move(all[i]));
        byteLevel.push_back(format == Format::Store && i < byteCount);
    }
}

bool Mutator::ApplyToPart(const Mutation& mutation, std::string& bytes,
                          MutationContext& context) const {
    StoreFuzzInput parts = StoreFuzzInput::Split(bytes);
    std::string& part = parts.wal.empty() || context.OneIn(2) ? parts.database : parts.wal;
    if (!mutation.apply(part, context)) return false;
    bytes = parts.Join();
    return true;
}

Mutator::Input Mutator::Make(uint64_t seed, uint64_t number) const {
    std::seed_seq sequence{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32),
                           static_cast<uint32_t>(number), static_cast<uint32_t>(number >> 32)};
    std::mt19937_64 random(sequence);
    MutationContext context{random, corpus};
    const size_t base = context.Below(corpus.size());
    Input input{corpus[base], base, {}};
    const size_t count = 1 + context.Below(4);
    for (size_t applied = 0, tries = 0; applied < count && tries < 4 * count; ++tries) {
        const size_t pick = context.Below(mutations.size());
        const bool changed = byteLevel[pick] ? ApplyToPart(mutations[pick], input.bytes, context)
                                             : mutations[pick].apply(input.bytes, context);
        if (!changed) continue;
        input.description += (applied++ == 0 ? "" : ", ") + mutations[pick].name;
    }
    return input;
}

}  // namespace fuzz
