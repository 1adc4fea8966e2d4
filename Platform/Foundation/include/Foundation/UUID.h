// UUID: random (version 4) universally unique identifiers in their standard text form.
//
// `uuidString()` is 36 characters: upper-case hexadecimal in groups 8-4-4-4-12 separated by "-".
// Thread-safe; each thread draws from its own generator seeded from the system's random device.
//
//   std::string id = Foundation::UUID().uuidString();   // "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Foundation {

class UUID {
public:
    // Makes a new random identifier.
    UUID();

    // Returns the standard upper-case text form.
    std::string uuidString() const;
    // Returns the sixteen bytes.
    const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }

    friend bool operator==(const UUID&, const UUID&) = default;

private:
    std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace Foundation
