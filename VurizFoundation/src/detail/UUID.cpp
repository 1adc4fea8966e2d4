/*
 * Fills 16 random bytes from the kernel, or from std::random_device when the kernel delivers too
 * few, then stamps the version and variant bits and prints them as upper-case hex.
 */
#include "detail/UUID.h"

#include <sys/random.h>

#include <array>
#include <cstdint>
#include <random>

namespace VurizFoundation::detail {

std::string makeUUIDString() {
    std::array<std::uint8_t, 16> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t n = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        // A short read continues at `filled`; zero or an error leaves the loop, and the fallback
        // then redraws all 16 bytes.
        if (n <= 0) break;
        filled += static_cast<std::size_t>(n);
    }
    if (filled < bytes.size()) {  // getrandom unavailable: fall back to the library's source
        std::random_device device;
        for (auto& byte : bytes) byte = static_cast<std::uint8_t>(device());
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give 8-4-4-4-12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0x0F]);
    }
    return text;
}

}  // namespace VurizFoundation::detail
