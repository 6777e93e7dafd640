/*
 * Makes random changes to a byte string for fuzzing, through a table of named mutations. Each one
 * edits the string in place, draws its choices from the MutationContext, and returns false with
 * the string untouched when there is too little data to work on. Splice and Crossover also take
 * bytes from a corpus file picked at random, so they need a corpus with at least one entry.
 */
#include "Mutation.h"

#include <algorithm>

namespace fuzz {
namespace {

constexpr uint8_t kInterestingBytes[] = {0x00, 0x01, 0x7f, 0x80, 0xff, '"', '\\', '[',
                                         '{',  ',',  ':',  '0',  '9',  '-', 'e',  '\n'};

// A length for an inserted or removed run: mostly short, sometimes long.
size_t RunLength(MutationContext& c, size_t limit) {
    // The result runs from 1 to the cap and is 0 only for a limit of 0. A limit of 5 gives 1 to 5
    // on either branch.
    const size_t cap = c.OneIn(8) ? std::min<size_t>(limit, 4096) : std::min<size_t>(limit, 16);
    return cap == 0 ? 0 : 1 + c.Below(cap);
}

bool FlipBit(std::string& b, MutationContext& c) {
    if (b.empty())
        return false;
    b[c.Below(b.size())] ^= static_cast<char>(1u << c.Below(8));
    return true;
}

bool SetByte(std::string& b, MutationContext& c) {
    if (b.empty())
        return false;
    b[c.Below(b.size())] =
        static_cast<char>(kInterestingBytes[c.Below(std::size(kInterestingBytes))]);
    return true;
}

bool InsertBytes(std::string& b, MutationContext& c) {
    // The extra position allows adding at the end, and lets this mutation work on an empty string.
    const size_t at = c.Below(b.size() + 1);
    const size_t count = RunLength(c, 1 << 16);
    std::string run(count, '\0');
    if (c.OneIn(2)) {
        std::fill(run.begin(), run.end(),
                  static_cast<char>(kInterestingBytes[c.Below(std::size(kInterestingBytes))]));
    } else {
        for (char& ch : run)
            ch = static_cast<char>(c.Below(256));
    }
    b.insert(at, run);
    return true;
}

bool DeleteRange(std::string& b, MutationContext& c) {
    if (b.size() < 2)
        return false;
    // The limit of size - 1 leaves at least one byte. Removing 4 of 10 bytes can start at 0 to 6,
    // hence the + 1 below.
    const size_t count = RunLength(c, b.size() - 1);
    b.erase(c.Below(b.size() - count + 1), count);
    return true;
}

bool DuplicateRange(std::string& b, MutationContext& c) {
    if (b.empty())
        return false;
    const size_t count = RunLength(c, b.size());
    const size_t from = c.Below(b.size() - count + 1);
    // substr copies the range first, so the insertion point may lie inside it.
    b.insert(c.Below(b.size() + 1), b.substr(from, count));
    return true;
}

bool Truncate(std::string& b, MutationContext& c) {
    if (b.size() < 2)
        return false;
    // Keeps between 1 and size - 1 bytes, so the string gets shorter but never empty.
    b.resize(1 + c.Below(b.size() - 1));
    return true;
}

// A piece of another corpus file inserted or written over this one: mixes the structure of
// two real files.
bool Splice(std::string& b, MutationContext& c) {
    const std::string& other = c.corpus[c.Below(c.corpus.size())];
    if (other.empty())
        return false;
    const size_t count = RunLength(c, other.size());
    const std::string piece = other.substr(c.Below(other.size() - count + 1), count);
    const size_t at = c.Below(b.size() + 1);
    // Overwriting can still lengthen the string: 5 bytes written at position 8 of 10 replace the
    // last 2 and give 13.
    if (c.OneIn(2))
        b.insert(at, piece);
    else
        b.replace(at, std::min(piece.size(), b.size() - at), piece);
    return true;
}

// This file up to a point, then another corpus file from a point: a crossover.
bool Crossover(std::string& b, MutationContext& c) {
    const std::string& other = c.corpus[c.Below(c.corpus.size())];
    if (b.empty() || other.empty())
        return false;
    // At least one byte comes from each of the two files.
    b = b.substr(0, 1 + c.Below(b.size())) + other.substr(c.Below(other.size()));
    return true;
}

}  // namespace

std::vector<Mutation> ByteMutations() {
    return {{"flip-bit", FlipBit},
            {"set-byte", SetByte},
            {"insert-bytes", InsertBytes},
            {"delete-range", DeleteRange},
            {"duplicate-range", DuplicateRange},
            {"truncate", Truncate},
            {"splice", Splice},
            {"crossover", Crossover}};
}

}  // namespace fuzz
