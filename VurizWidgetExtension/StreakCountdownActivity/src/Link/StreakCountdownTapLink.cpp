/*
 * Builds the link a tap on the countdown opens and reads its values back. widgetURL picks a base
 * link and appends the analytics card made from the state. When reading, cardId insists on this
 * module's scheme, while analyticsCard takes its three items from a URL of any scheme. Both
 * directions share the same query name constants, so a renamed item stays readable only if links
 * already handed out are considered too.
 */
#include "StreakCountdownActivity/StreakCountdownTapLink.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

#include "Foundation/URLComponents.h"

namespace StreakCountdownActivity::StreakCountdownTapLink {

using Foundation::URL;
using Foundation::URLComponents;
using Foundation::URLQueryItem;

namespace {

// Returns the value of the first item named `name`; none when there is none or it has no value.
std::optional<std::string> firstValue(const std::vector<URLQueryItem>& items, std::string_view name) {
    const auto found = std::find_if(items.begin(), items.end(), [name](const auto& item) { return item.name == name; });
    if (found == items.end()) return std::nullopt;
    return found->value;
}

// Parses an optional "+" or "-" followed by one or more ASCII digits and nothing else, in 64 bits.
std::optional<std::int64_t> parseDecimal(std::string_view text) {
    std::string_view digits = text;
    // For "-12" the digits become "12" and negative is true. A lone sign leaves no digits and is
    // rejected, as is "+-5", because only one sign is removed.
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '+' || negative)) digits.remove_prefix(1);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // from_chars reads "-" itself but not "+"; parse the sign with the digits when negative.
    const std::string_view number = negative ? text : digits;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // Other characters are already ruled out, so the failure left to catch is a number outside 64
    // bits, such as 9223372036854775808.
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<URL> url(std::string_view cardId) {
    if (cardId.empty()) return std::nullopt;
    URLComponents components;
    components.setScheme(std::string(scheme));
    components.setHost(std::string(host));
    components.setQueryItems(std::vector<URLQueryItem>{{std::string(cardIdQueryName), std::string(cardId)}});
    return components.url();
}

// Only the scheme decides; host and path are not looked at.
bool isTapLink(const URL& url) { return url.scheme() == scheme; }

std::optional<std::string> cardId(const URL& from) {
    if (!isTapLink(from)) return std::nullopt;
    const auto items = URLComponents(from).queryItems();
    if (!items) return std::nullopt;
    return firstValue(*items, cardIdQueryName);
}

// Appending twice does not pile up items: the earlier three are dropped by name before the new
// ones go at the end. That matters because firstValue takes the first match, so a stale item left
// in place would hide the new one.
std::optional<URL> appendingAnalytics(const StreakCountdownAnalyticsCard& card, const URL& to) {
    URLComponents components(to);
    // Encode the new items exactly as the components encode query items.
    URLComponents added;
    added.setQueryItems(std::vector<URLQueryItem>{
        {std::string(sceneQueryName), card.sceneName},
        {std::string(civilDayQueryName), card.civilDay},
        {std::string(streakCountQueryName), std::to_string(card.streakCount)},
    });

    // Keep the URL's own items as written, except those the analytics items replace (matched by
    // their decoded names, as `analyticsCard` reads them).
    std::vector<URLQueryItem> items;
    // Entry i of both lists must be the same item: the decoded name is used for matching, the
    // encoded item is what is kept.
    const auto encoded = components.percentEncodedQueryItems();
    const auto decoded = components.queryItems();
    if (encoded && decoded) {
        for (std::size_t i = 0; i < encoded->size(); ++i) {
            const auto& name = (*decoded)[i].name;
            if (name == sceneQueryName || name == civilDayQueryName || name == streakCountQueryName) continue;
            items.push_back((*encoded)[i]);
        }
    }
    const auto analytics = added.percentEncodedQueryItems().value_or(std::vector<URLQueryItem>{});
    items.insert(items.end(), analytics.begin(), analytics.end());
    // These items are already encoded; setQueryItems would encode their percent signs a second
    // time.
    components.setPercentEncodedQueryItems(items);
    return components.url();
}

std::optional<StreakCountdownAnalyticsCard> analyticsCard(const URL& from) {
    const auto items = URLComponents(from).queryItems();
    if (!items) return std::nullopt;
    auto sceneName = firstValue(*items, sceneQueryName);
    auto civilDay = firstValue(*items, civilDayQueryName);
    const auto countText = firstValue(*items, streakCountQueryName);
    // A card is all or nothing: one missing item, or a count that is not a decimal number, gives
    // none. The scene name is not checked against the known names.
    if (!sceneName || !civilDay || !countText) return std::nullopt;
    const auto count = parseDecimal(*countText);
    if (!count) return std::nullopt;
    return StreakCountdownAnalyticsCard(std::move(*sceneName), std::move(*civilDay), *count);
}

std::optional<URL> widgetURL(const StreakCountdownActivityAttributes::ContentState& state,
                             const StreakCountdownActivityAttributes& attributes,
                             const CustomerMessaging::LiveActivityLinks& messaging) {
    // The messaging link for the state's metadata comes first, and the instance id is used only
    // without one. If that id is empty too, there is no link to carry the analytics.
    auto base = messaging.liveActivityLink(state.cioMetadata);
    if (!base) base = url(attributes.cioInstanceId);
    if (!base) return std::nullopt;
    return appendingAnalytics(StreakCountdownAnalyticsCard(state), *base);
}

}  // namespace StreakCountdownActivity::StreakCountdownTapLink
