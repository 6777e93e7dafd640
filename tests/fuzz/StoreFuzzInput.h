#pragma once
// One input of the store target: a progress.db file and the -wal beside it, in one byte string
// so that a fuzzer mutates them together:
//
//   [4 bytes: length of the database part, little-endian][database bytes][WAL bytes]
//
// No WAL bytes means no -wal file. An input too short for its length prefix is all database,
// which keeps every byte string a valid input.

#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

struct StoreFuzzInput {
    std::string database;
    std::string wal;

    static StoreFuzzInput Split(std::string_view bytes) {
        if (bytes.size() < 4)
            return {std::string(bytes), {}};
        const uint32_t length = static_cast<uint32_t>(static_cast<uint8_t>(bytes[0])) |
                                static_cast<uint32_t>(static_cast<uint8_t>(bytes[1])) << 8 |
                                static_cast<uint32_t>(static_cast<uint8_t>(bytes[2])) << 16 |
                                static_cast<uint32_t>(static_cast<uint8_t>(bytes[3])) << 24;
        const std::string_view rest = bytes.substr(4);
        if (length > rest.size())
            return {std::string(bytes), {}};
        return {std::string(rest.substr(0, length)), std::string(rest.substr(length))};
    }

    std::string Join() const {
        const auto length = static_cast<uint32_t>(database.size());
        std::string bytes;
        bytes.reserve(4 + database.size() + wal.size());
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>((length >> shift) & 0xff));
        return bytes + database + wal;
    }
};

}  // namespace fuzz
