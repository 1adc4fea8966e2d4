/*
 * Creates random version 4 UUIDs from a generator seeded once per thread, and writes them as
 * uppercase text.
 */
#include "Foundation/UUID.h"

#include <cstdio>
#include <random>

namespace Foundation {

UUID::UUID() {
    thread_local std::mt19937_64 generator{[] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }()};
    const std::uint64_t words[2] = {generator(), generator()};
    // Cuts each 64-bit word into eight bytes, lowest first: byte 9 is `words[1]` shifted right by
    // 8.
    for (std::size_t i = 0; i < 16; ++i) bytes_[i] = static_cast<std::uint8_t>(words[i / 8] >> (8 * (i % 8)));
    bytes_[6] = static_cast<std::uint8_t>((bytes_[6] & 0x0F) | 0x40);  // version 4
    bytes_[8] = static_cast<std::uint8_t>((bytes_[8] & 0x3F) | 0x80);  // RFC 4122 variant
}

std::string UUID::uuidString() const {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < 16; ++i) {
        // Dashes before these bytes give groups of 8-4-4-4-12 digits, 36 characters in all.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += digits[bytes_[i] >> 4];
        text += digits[bytes_[i] & 0x0F];
    }
    return text;
}

}  // namespace Foundation
