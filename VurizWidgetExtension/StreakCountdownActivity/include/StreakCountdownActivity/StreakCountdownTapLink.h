// StreakCountdownTapLink: the URL a streak-countdown activity opens in the host app when tapped,
// and the readers that recognise such a URL and take it apart.
//
// The tap link is vuriz-streak-countdown://open?vuriz_card_id=<card id>, the id percent-encoded as a
// query value. The activity's widget URL is the messaging client's live-activity link when it gives
// one, else the tap link of the attributes' instance id; either way the card's analytics items
// "vuriz_scene", "vuriz_civil_day" and "vuriz_streak_count" follow the URL's own items. Items of
// those names already in the URL are replaced, so reading the card back gives the current values.
// Nothing throws: unusable input gives no value. Pure functions, safe on any thread.
//
//   StreakCountdownTapLink::url("abc")->absoluteString() == "vuriz-streak-countdown://open?vuriz_card_id=abc"
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "CustomerMessaging/LiveActivity.h"
#include "Foundation/URL.h"
#include "StreakCountdownActivity/StreakCountdownActivityAttributes.h"
#include "StreakCountdownActivity/StreakCountdownAnalyticsCard.h"

namespace StreakCountdownActivity::StreakCountdownTapLink {

inline constexpr std::string_view scheme = "vuriz-streak-countdown";
inline constexpr std::string_view host = "open";
inline constexpr std::string_view cardIdQueryName = "vuriz_card_id";
inline constexpr std::string_view sceneQueryName = "vuriz_scene";
inline constexpr std::string_view civilDayQueryName = "vuriz_civil_day";
inline constexpr std::string_view streakCountQueryName = "vuriz_streak_count";

// Returns the tap link for `cardId`; none for the empty id.
std::optional<Foundation::URL> url(std::string_view cardId);
// Returns whether the URL's scheme is the tap-link scheme exactly (letter case counts).
bool isTapLink(const Foundation::URL& url);
// Returns the value of the first "vuriz_card_id" item of a tap-link URL (any host); none when the
// scheme differs, there is no such item, or it has no value.
std::optional<std::string> cardId(const Foundation::URL& from);
// Returns `to` with the card's three analytics items after its own items (same-named items removed).
std::optional<Foundation::URL> appendingAnalytics(const StreakCountdownAnalyticsCard& card, const Foundation::URL& to);
// Returns the card read from the URL's analytics items: the first item of each name, all three with
// values, the count a decimal integer ("+7", "-3") within 64 bits; none otherwise.
std::optional<StreakCountdownAnalyticsCard> analyticsCard(const Foundation::URL& from);
// Returns the URL the activity opens on tap (see the file comment), or none.
std::optional<Foundation::URL> widgetURL(
    const StreakCountdownActivityAttributes::ContentState& state, const StreakCountdownActivityAttributes& attributes,
    const CustomerMessaging::LiveActivityLinks& messaging = CustomerMessaging::LiveActivityLinks::standard());

}  // namespace StreakCountdownActivity::StreakCountdownTapLink
