// Fuzzes the streak-countdown activity's wire form as a remote update delivers it: the input is a
// content state (or, when it starts with "A", the attributes that follow), decoded, round-tripped
// and run through the derived values and the tap link. Deadlines beyond 2^52 seconds are past the
// exact range of a date: they decode, but a date that far out may re-encode to a neighbouring
// second or, at the very edge of the 64-bit range, fail to encode with EncodingError.
#include <cmath>

#include "Foundation/EncodingError.h"
#include "FuzzSupport.hpp"
#include "StreakCountdownActivity/StreakCountdownAnalyticsCard.h"
#include "StreakCountdownActivity/StreakCountdownTapLink.h"

using StreakCountdownActivity::StreakCountdownActivityAttributes;
using ContentState = StreakCountdownActivityAttributes::ContentState;

namespace {

std::optional<ContentState> decodeState(const std::uint8_t* data, std::size_t size) {
    try {
        return Foundation::JSONDecoder().decode<ContentState>(std::span<const std::uint8_t>(data, size));
    } catch (const Foundation::DecodingError&) { return std::nullopt; }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0 && data[0] == 'A') {
        const auto attributes = VurizFuzz::decodeAndRoundTrip<StreakCountdownActivityAttributes>(data + 1, size - 1);
        if (attributes) (void)StreakCountdownActivity::StreakCountdownTapLink::url(attributes->cioInstanceId);
        return 0;
    }
    const auto state = decodeState(data, size);
    if (!state) return 0;
    if (std::fabs(state->deadline.timeIntervalSince1970()) < 4503599627370496.0) {
        (void)VurizFuzz::decodeAndRoundTrip<ContentState>(data, size);
    } else {
        try {
            (void)Foundation::JSONEncoder().encodeToString(*state);
        } catch (const Foundation::EncodingError&) {}
    }
    const StreakCountdownActivity::StreakCountdownAnalyticsCard card(*state);
    const StreakCountdownActivityAttributes attributes{.cioInstanceId = "card"};
    const auto url = StreakCountdownActivity::StreakCountdownTapLink::widgetURL(*state, attributes);
    if (url) {
        const auto back = StreakCountdownActivity::StreakCountdownTapLink::analyticsCard(*url);
        if (!back || !(*back == card)) VurizFuzz::fail("the widget URL does not carry the card", url->absoluteString());
    }
    (void)state->countdownInterval(state->deadline);
    (void)state->endedEarly(state->deadline);
    return 0;
}
