#pragma once
// Random (version 4) UUIDs in the platform's canonical text form: 8-4-4-4-12 upper-case hex digits.

#include <string>

namespace VurizFoundation::detail {

// Returns a new random UUID text, e.g. "1B4E28BA-2FA1-41D2-883F-0016D3CCA427".
std::string makeUUIDString();

}  // namespace VurizFoundation::detail
