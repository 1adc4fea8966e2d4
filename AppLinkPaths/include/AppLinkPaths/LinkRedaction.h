// Link redaction: forms of links and link data that may be written to logs or analytics.
//
// The rest of a link of the types `login` and `b2bAccess`, or of the two login debug routes, and
// any value under "deep_link_sub1" are secret. These pure functions remove them; safe on any
// thread.
//
//   DeepLinkPath::loggableLink("vuriz://login?code=123") == "vuriz://login"
#pragma once

#include "AppLinkPaths/DeepLinkPath.h"
#include "Foundation/AnyValue.h"
#include "Foundation/URL.h"

#include <string>
#include <string_view>
#include <vector>

namespace AppLinkPaths::DeepLinkPath {

// The text that replaces a secret value: "<redacted>".
inline constexpr std::string_view redactedMarker = "<redacted>";

// Returns the query and link-data keys whose values are removed (only "deep_link_sub1").
// Built once, on first use.
[[nodiscard]] const std::vector<std::string>& sensitiveQueryKeys();

// Returns whether links of `type` carry secrets after their type (`login`, `b2bAccess`).
[[nodiscard]] bool isSensitive(LinkType type);

// Returns whether a link-type component is secret-bearing: "login", "b2b-access", "email-login"
// or "code-login", in any letter case.
[[nodiscard]] bool isSensitiveComponent(std::string_view component);

// Returns `link` without the query items whose (percent-decoded) key is sensitive; empty pieces
// disappear and a query left empty loses its "?". Text without "?" comes back unchanged.
[[nodiscard]] std::string removingSensitiveQueryItems(std::string_view link);

// Returns `link` made safe to log: sensitive query items removed and, for a secret-bearing link
// type, everything after that type dropped.
[[nodiscard]] std::string loggableLink(std::string_view link);

// Returns attribution link data with "deep_link_sub1" replaced by "<redacted>" and every text value
// made loggable (`loggableLink`). Keys and non-text values stay as they are; no key is added.
[[nodiscard]] Foundation::AnyValue::Dictionary redactingAttributionData(const Foundation::AnyValue::Dictionary& data);

// Returns the description of an opened URL: "authority" (the host) and, when the path is not empty
// and the link carries no secret, "path". An empty map when the URL has no host.
[[nodiscard]] Foundation::AnyValue::Dictionary logParameters(const Foundation::URL& url);

}  // namespace AppLinkPaths::DeepLinkPath
