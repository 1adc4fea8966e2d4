// StorefrontCountryCode: the country of the store account, as an upper-case ISO two-letter code.
//
// A plain value; build it only from a code already known to be upper-case alpha-2 ("JP").
#pragma once

#include <string>

namespace VurizEnvironment {

struct StorefrontCountryCode {
    std::string alpha2;  // upper-case two-letter region code

    friend bool operator==(const StorefrontCountryCode&, const StorefrontCountryCode&) = default;
};

}  // namespace VurizEnvironment
