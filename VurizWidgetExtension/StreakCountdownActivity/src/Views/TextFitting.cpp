#include "Views/TextFitting.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "VurizDesignTokens/VurizTextStyle.h"

namespace StreakCountdownActivity::detail {

using namespace DeclarativeUI;

namespace {

constexpr CGFloat subtitleTracking = -0.32;

// A frame capped at `maxWidth` (no cap when absent), its content aligned leading.
View leadingFrame(const View& content, std::optional<CGFloat> maxWidth) {
    return content.frame(FlexibleFrame{.maxWidth = maxWidth, .alignment = Alignment::leading()});
}

// The smaller of a limit and a cap, either of which may be absent.
std::optional<CGFloat> narrowest(std::optional<CGFloat> limit, std::optional<CGFloat> cap) {
    if (limit && cap) return std::min(*limit, *cap);
    return limit ? limit : cap;
}

}  // namespace

View wrappedTitle(std::string text, const std::optional<StreakCountdownTextLimits>& limits,
                  std::optional<CGFloat> maxWidth) {
    const View title = Text(std::move(text))
                           .font(Font::system(26, Font::Weight::heavy, Font::Design::rounded))
                           .lineLimit(2)
                           .minimumScaleFactor(0.65);
    return leadingFrame(title,
                        narrowest(limits ? std::optional<CGFloat>(limits->wrappedTitle) : std::nullopt, maxWidth));
}

View oneLineOrWrappedTitle(std::string text, const std::optional<StreakCountdownTextLimits>& limits,
                           std::optional<CGFloat> maxWidth) {
    const View choice = ViewThatFits({Text(text).lineLimit(1), wrappedTitle(text, limits, maxWidth)},
                                     FitAxes{.horizontal = true, .vertical = false});
    return leadingFrame(choice,
                        narrowest(limits ? std::optional<CGFloat>(limits->oneLineTitle) : std::nullopt, maxWidth));
}

View fittedSubtitle(std::string text, const std::optional<StreakCountdownTextLimits>& limits,
                    std::optional<CGFloat> maxWidth) {
    const Font medium16 = VurizDesignTokens::VurizTextStyle::medium16().font();
    // The sizing layer fixes the room: the text at 16 points, in at most two lines on the lock screen and in the
    // island in as many lines as the room the island leaves holds.
    View sizingText = Text(text).font(medium16).tracking(subtitleTracking);
    if (limits) sizingText = sizingText.lineLimit(2);
    const View sizing = leadingFrame(sizingText, limits ? limits->subtitle
                                                        : maxWidth.value_or(std::numeric_limits<CGFloat>::infinity()))
                            .hidden();
    // The fallback keeps to that room, two lines at most on the lock screen, and ends in an ellipsis when even
    // its smallest size needs more.
    View smallest =
        Text(text).font(Font::system(14, Font::Weight::medium)).tracking(subtitleTracking).minimumScaleFactor(0.85);
    if (limits) smallest = smallest.lineLimit(2);
    const View choice = ViewThatFits(
        {
            Text(text).font(medium16).tracking(subtitleTracking),
            Text(text).font(Font::system(15, Font::Weight::medium)).tracking(subtitleTracking),
            smallest,
        },
        FitAxes{.horizontal = false, .vertical = true});
    return sizing.overlay(choice, Alignment::topLeading());
}

}  // namespace StreakCountdownActivity::detail
