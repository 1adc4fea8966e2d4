// Removing secrets from links and link data before they are logged.
#include "AppLinkPaths/LinkRedaction.h"

#include "AppLinkPaths/DebugURLRoute.h"
#include "Foundation/PercentEncoding.h"
#include "TextSplit.h"

#include <algorithm>

namespace AppLinkPaths::DeepLinkPath {

// The list is built on the first call, which C++ makes thread-safe, and the returned reference
// stays valid afterwards. Entries must be in decoded form with exact letter case, since
// isSensitiveKey decodes a key before comparing.
const std::vector<std::string>& sensitiveQueryKeys() {
    static const std::vector<std::string> keys{std::string(deepLinkSub1Key)};
    return keys;
}

// isSensitiveComponent repeats this pair of types in its own loop, so a type added here must be
// added there too.
bool isSensitive(LinkType type) { return type == LinkType::login || type == LinkType::b2bAccess; }

bool isSensitiveComponent(std::string_view component) {
    // Letter case is ignored throughout: the app opens "LOGIN" as it opens "login", so a secret
    // after either must never reach a log.
    std::string lower(component);
    // Only ASCII letters are lowered, by hand, so the result does not depend on the locale and
    // bytes of multi-byte characters pass unchanged.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    for (const LinkType type : {LinkType::login, LinkType::b2bAccess}) {
        if (lower == Foundation::rawValue(type)) return true;
    }
    // Debug routes count as well: "email-login" is a login route and so sensitive, "debug" is not,
    // and a text that names no route gives false.
    const auto route = Foundation::fromRawValue<DebugURLRoute>(lower);
    return route && !isNonLoginRoute(*route);
}

namespace {

// Without "=" the whole piece is the key, so a bare "deep_link_sub1" still matches. Decoding makes
// "deep%5Flink%5Fsub1" match too; a key that can't be decoded is compared raw.
bool isSensitiveKey(std::string_view piece) {
    const std::string_view rawKey = piece.substr(0, piece.find('='));
    const auto decoded = Foundation::removingPercentEncoding(rawKey);
    const std::string key = decoded ? *decoded : std::string(rawKey);
    const auto& keys = sensitiveQueryKeys();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

// Kept pieces are copied as written, not re-encoded. Empty pieces vanish, so "?a=1&&b=2&" becomes
// "?a=1&b=2", and the "?" goes when nothing is kept.
std::string removingSensitiveQueryItems(std::string_view link) {
    const auto mark = link.find('?');
    if (mark == std::string_view::npos) return std::string(link);
    std::string result(link.substr(0, mark));
    std::string kept;
    for (std::string_view piece : detail::splitDroppingEmpty(link.substr(mark + 1), '&')) {
        if (isSensitiveKey(piece)) continue;
        if (!kept.empty()) kept += '&';
        kept += piece;
    }
    if (!kept.empty()) result += '?' + kept;
    return result;
}

std::string loggableLink(std::string_view link) {
    std::string result = removingSensitiveQueryItems(link);
    const std::string component = linkTypeComponent(result);
    if (component.empty() || !isSensitiveComponent(component)) return result;
    // The component is found again where linkTypeComponent took it: after an accepted "://" and
    // any leading "/".
    std::size_t start = 0;
    if (const auto marker = result.find("://"); marker != std::string::npos && result.find_first_of("/?") >= marker) {
        start = marker + 3;
    }
    start = result.find_first_not_of('/', start);
    result.resize(start + component.size());
    return result;
}

Foundation::AnyValue::Dictionary redactingAttributionData(const Foundation::AnyValue::Dictionary& data) {
    Foundation::AnyValue::Dictionary result = data;
    for (const auto& key : sensitiveQueryKeys()) {
        // The key alone decides, so a number under it is replaced as well.
        if (auto found = result.find(key); found != result.end()) found->second = Foundation::AnyValue(redactedMarker);
    }
    for (auto& [key, value] : result) {
        if (const std::string* text = value.asString()) value = Foundation::AnyValue(loggableLink(*text));
    }
    return result;
}

// A URL without a host, such as "vuriz:streak", gives no parameters. The path is dropped when
// either the host or the path's first component is sensitive, and the query is not reported at
// all.
Foundation::AnyValue::Dictionary logParameters(const Foundation::URL& url) {
    const auto host = url.host();
    if (!host || host->empty()) return {};
    const std::string path = url.path();
    const bool sensitive =
        isSensitiveComponent(linkTypeComponent(*host)) || isSensitiveComponent(linkTypeComponent(path));
    if (!path.empty() && !sensitive) return {{"authority", *host}, {"path", path}};
    return {{"authority", *host}};
}

}  // namespace AppLinkPaths::DeepLinkPath
