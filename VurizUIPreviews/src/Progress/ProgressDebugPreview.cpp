// The catalogue page of the progress components: linear bars at a few values, segmented bars, rings,
// and the clamping and layout-direction rules.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/ButtonStyle.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/ButtonStyles/FilledButtonStyles.h"
#include "VurizUI/Progress/ProgressBar.h"
#include "VurizUI/Progress/ProgressRing.h"
#include "VurizUI/Progress/SegmentedProgressBar.h"
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;

View standardBar(double progress, double height = ProgressBarHeight::standard) {
    return ProgressBar(progress, ProgressBarColors::standard(), height);
}

// The current segment counts from zero, and a current equal to the total means that every segment
// is finished, as in the "All complete" sample with 3 of 3.
SegmentedProgressBar segmentedBar(int total, int current, double progress) {
    return SegmentedProgressBar(total, current, progress, ProgressBarColors::standard(), 8, std::nullopt, std::nullopt,
                                {}, Animation::easeInOut(1), 0);
}

// A four-segment bar with buttons that add a quarter to the current segment and move to the next.
struct ProgressShowcaseSegmentedAdvance {
    View body(Context& context) const {
        // The segment and its progress are separate states, so a button can change one without the
        // other. The bar starts in its first segment at 0.3, and three taps on "Advance" take it
        // to 0.55, 0.8 and then 1.0, where min stops the sum of 1.05.
        State<int> segment = context.state(0);
        State<double> progress = context.state(0.3);
        const SecondaryButtonStyle style{.font = VurizDesignTokens::VurizTextStyle::semibold17().font(),
                                         .padding = EdgeInsets{16, 16, 16, 16},
                                         .pill = false,
                                         .discreteInDarkMode = false,
                                         .fillWidth = false,
                                         .cornerRadius = 16};
        return VStack(
            VStackOptions{.alignment = HorizontalAlignment::leading, .spacing = 12},
            {View(segmentedBar(4, segment.get(), progress.get())),
             HStack(HStackOptions{.alignment = VerticalAlignment::center, .spacing = 8},
                    {Button([progress] { progress.set(std::min(progress.get() + 0.25, 1.0)); }, Text("Advance")),
                     Button(
                         [segment, progress] {
                             // The remainder is taken by 5 for a bar of 4 segments, so the index
                             // runs through 0, 1, 2, 3 and 4. Index 4 is the state with all
                             // segments complete, and the next tap goes back to 0.
                             segment.set((segment.get() + 1) % 5);
                             // A new segment starts at 0.2 and not at zero, so the fill of the
                             // current segment is visible at once after the move.
                             progress.set(0.2);
                         },
                         Text("Next segment"))})
                 .buttonStyle(style)});
    }
};

// The value times 100, truncated to a whole number, and "%" (0 for a value that is not finite).
std::string percentLabel(double value) {
    // Truncation never rounds up to a percentage that has not been reached, but it also shows
    // binary rounding: 0.29 * 100 is slightly under 29 and gives "28%". The values used on this
    // page come out as 0%, 1%, 10%, 50% and 100%.
    const double percent = std::trunc(value * 100);
    // The test comes after the multiplication, so it catches NaN and infinity as well as a finite
    // value that overflows: 1e307 * 100 is infinite and gives "0%".
    if (!std::isfinite(percent)) return "0%";
    // Converting a double outside the range of long long is undefined behaviour, so the value is
    // first limited to 1e15 either way, which the type holds with room to spare.
    return std::to_string(static_cast<long long>(std::clamp(percent, -1e15, 1e15))) + "%";
}

View progressPage() {
    std::vector<View> linear;
    // The comparison with 0.01 below is exact and works because both sides are the same literal.
    // If that value is edited in this list, the comparison must follow or the caption disappears.
    for (double value : {0.0, 0.01, 0.1, 0.5, 1.0}) {
        linear.push_back(
            ShowcaseItem{percentLabel(value),
                         value == 0.01 ? std::optional<std::string>("Never narrower than its height") : std::nullopt,
                         standardBar(value)});
    }
    linear.push_back(ShowcaseItem{"Compact (6)", std::nullopt, standardBar(0.4, ProgressBarHeight::compact)});
    linear.push_back(ShowcaseItem{"Colour override", "Status colours have no token pair yet",
                                  ProgressBar(0.7, VurizColor::light168A6ADark29C195(),
                                              VurizColor::lightBFF1E3Dark03392B(), ProgressBarHeight::standard)});

    std::vector<View> rings;
    // Each ring takes its identity from its value, printed by to_string with six decimals, such as
    // "0.250000". The values must therefore differ within six decimals, or two rings would share
    // an identity.
    for (double value : {0.0, 0.01, 0.25, 0.5, 0.75, 1.0}) {
        rings.push_back(View(ProgressRing{value, 0, 24, 4, VurizColor::light1C49FFDark5E7BFF(),
                                          VurizColor::lightD1D8E4Dark363C4AAlt5()})
                            .id(ViewID(std::to_string(value))));
    }

    // The right-to-left setting is applied to one bar's environment only, so the rest of the page
    // keeps its own direction. The last item passes 1.7 and NaN straight to the bar, with no
    // clamping on this page, so it shows how the component itself handles them.
    return DesignSystemShowcase{Group({
        ShowcaseSection{"Linear", Group(std::move(linear))},
        ShowcaseSection{"Segmented",
                        Group({ShowcaseItem{"Advance", "Finished segments snap full; the current one fills from empty",
                                            ProgressShowcaseSegmentedAdvance{}},
                               ShowcaseItem{"All complete", std::nullopt, View(segmentedBar(3, 3, 0))}})},
        ShowcaseSection{"Circular",
                        HStack(HStackOptions{.alignment = VerticalAlignment::center, .spacing = 16}, std::move(rings))},
        ShowcaseSection{
            "Edge cases",
            Group({ShowcaseItem{"RTL", "Fills from the left in every layout direction",
                                standardBar(0.3).transformEnvironment(
                                    [](EnvironmentValues& e) { e.layoutDirection = LayoutDirection::rightToLeft; })},
                   ShowcaseItem{"Out of range and NaN clamp", std::nullopt,
                                VStack(VStackOptions{.spacing = 8},
                                       {standardBar(1.7), standardBar(std::numeric_limits<double>::quiet_NaN())})}})},
    })};
}

struct ProgressBarDebugPreviews_DebugScreenPreview {
    static View makeView() { return AnyView(progressPage()); }
    static std::string previewName() { return "Design System - Progress"; }
    static std::string sectionName() { return "Design System"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::ProgressDebugPreview() {
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::ProgressBarDebugPreviews_DebugScreenPreview>(
        "ProgressBarDebugPreviews_DebugScreenPreview");
}
