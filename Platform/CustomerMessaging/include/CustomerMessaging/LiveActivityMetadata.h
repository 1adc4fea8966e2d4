// LiveActivityMetadata: the customer-messaging service's record of the delivery (a push) that
// produced a live activity's content. Three optional texts; the JSON form is an object with the
// keys "deliveryId", "deliveryToken" and "deepLink", each left out when absent (null reads as
// absent, unknown keys are ignored). Equal and hashed field by field. A plain value.
//
//   LiveActivityMetadata{.deliveryId = "d1", .deepLink = "vuriz://streak"}
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <tuple>

#include "Foundation/Coding.h"

namespace CustomerMessaging {

struct LiveActivityMetadata {
    std::optional<std::string> deliveryId;     // the service's id of the delivery
    std::optional<std::string> deliveryToken;  // the service's token for tracking the delivery
    std::optional<std::string> deepLink;       // the link the service wants a tap to open

    static constexpr auto codingFields() {
        return std::tuple{Foundation::field("deliveryId", &LiveActivityMetadata::deliveryId),
                          Foundation::field("deliveryToken", &LiveActivityMetadata::deliveryToken),
                          Foundation::field("deepLink", &LiveActivityMetadata::deepLink)};
    }

    friend bool operator==(const LiveActivityMetadata&, const LiveActivityMetadata&) = default;
};

// Returns a hash over the three fields (absent hashes apart from the empty text).
std::size_t hashValue(const LiveActivityMetadata& metadata);

}  // namespace CustomerMessaging

template <>
struct std::hash<CustomerMessaging::LiveActivityMetadata> {
    std::size_t operator()(const CustomerMessaging::LiveActivityMetadata& metadata) const noexcept {
        return CustomerMessaging::hashValue(metadata);
    }
};
