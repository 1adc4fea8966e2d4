#include "Views/TextFitting.h"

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

}  // namespace

View wrappedTitle(std::string text, const std::optional<StreakCountdownTextLimits>& limits) {
    const View title = Text(std::move(text))
                           .font(Font::system(26, Font::Weight::heavy, Font::Design::rounded))
                           .lineLimit(2)
                           .minimumScaleFactor(0.65);
    return leadingFrame(title, limits ? std::optional<CGFloat>(limits->wrappedTitle) : std::nullopt);
}

View oneLineOrWrappedTitle(std::string text, const std::optional<StreakCountdownTextLimits>& limits) {
    const View choice = ViewThatFits({Text(text).lineLimit(1), wrappedTitle(text, limits)},
                                     FitAxes{.horizontal = true, .vertical = false});
    return leadingFrame(choice, limits ? std::optional<CGFloat>(limits->oneLineTitle) : std::nullopt);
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
