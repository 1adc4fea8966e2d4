// The customer-messaging client's live-activity contracts.
//
// - `LiveActivityAttributes<A>`: activity attributes (ActivityKit's) that the service can follow:
//   they carry a read-write text `cioInstanceId`, the service's id of the activity instance.
// - `LiveActivityMetadataCarrying<S>`: content states carry `cioMetadata`, the optional record of
//   the delivery that produced them.
// - `LiveActivityLinks`: the client's live-activity link built from a content state's metadata.
//   The standard client opens the metadata's "deepLink" when it is a valid URL and gives no link
//   otherwise (no metadata, no deep link, or text that is not a URL). Tests and hosts inject their
//   own rule through `make`. The link comes from a push payload: whoever acts on it must treat it as
//   untrusted input.
//
//   auto link = LiveActivityLinks::standard().liveActivityLink(state.cioMetadata);
#pragma once

#include <concepts>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "ActivityKit/ActivityAttributes.h"
#include "CustomerMessaging/LiveActivityMetadata.h"
#include "Foundation/URL.h"

namespace CustomerMessaging {

template <typename A>
concept LiveActivityAttributes = ActivityKit::ActivityAttributes<A> && requires(A attributes, const A constAttributes) {
    { attributes.cioInstanceId } -> std::same_as<std::string&>;
    { constAttributes.cioInstanceId } -> std::same_as<const std::string&>;
};

template <typename S>
concept LiveActivityMetadataCarrying = requires(const S state) {
    { state.cioMetadata } -> std::convertible_to<const std::optional<LiveActivityMetadata>&>;
};

class LiveActivityLinks {
public:
    using LinkRule = std::function<std::optional<Foundation::URL>(const std::optional<LiveActivityMetadata>&)>;

    // Returns the standard client (the metadata's deep link when it parses as a URL).
    static const LiveActivityLinks& standard();
    // Returns a client that asks `rule` for the link.
    static LiveActivityLinks make(LinkRule rule) { return LiveActivityLinks(std::move(rule)); }

    // Returns the link for a content state's metadata, or none.
    std::optional<Foundation::URL> liveActivityLink(const std::optional<LiveActivityMetadata>& metadata) const {
        return rule_(metadata);
    }

private:
    explicit LiveActivityLinks(LinkRule rule) : rule_(std::move(rule)) {}
    LinkRule rule_;
};

}  // namespace CustomerMessaging
