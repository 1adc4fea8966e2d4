// The catalogue page of the empty state: the default look, the badge with every sample icon, the
// success tone with an action, a title alone, and long copy that wraps at 284 points.
#include <string>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/EmptyStates/EmptyStateView.h"
#include "VurizUI/Layouts/HFlow.h"
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;
using VurizDesignTokens::VurizIcon;
using Key = VurizLocalization::VurizLocalizationKey;
using Tone = EmptyStateView::Tone;

// Turns a small table of labels, icons and tones into captioned badges, and sets them on one page
// with complete empty state views at fixed heights. The table rows use the struct here; the helper
// below walks them and returns a wrapping row, which the page places between its default and state
// samples. The page's sample texts are literals marked as already localized, and its one action
// does nothing. The last function registers the page when the page list calls it.
struct EmptyStatePreviewSample {
    const char* label;
    VurizIcon icon;
    Tone tone;
};

View emptyStateIconSamples() {
    // Static so that the builder lambda below, which captures nothing, can still read it; an
    // ordinary local array would not compile there. Rows appear in table order, so a new sample
    // needs only a new row. Checkmark is the one row with the success tone.
    static const EmptyStatePreviewSample samples[] = {
        {"New", VurizIcon::starFill, Tone::neutral},
        {"Hot", VurizIcon::flameFill, Tone::neutral},
        {"Top", VurizIcon::trophyFill, Tone::neutral},
        {"Create your own", VurizIcon::sparklesFill, Tone::neutral},
        {"Completed", VurizIcon::arrowClockwiseClock, Tone::neutral},
        {"Favorited", VurizIcon::heartFill, Tone::neutral},
        {"Search", VurizIcon::magnifyingglass, Tone::neutral},
        {"Saved", VurizIcon::bookmarkCheckmarkFill, Tone::neutral},
        {"Mistake", VurizIcon::arrowLeftArrowRight, Tone::neutral},
        {"Checkmark", VurizIcon::checkmark, Tone::success},
        {"Error", VurizIcon::exclamationmark, Tone::neutral},
    };
    // The items are laid out from the leading edge with gaps of 16, and those that do not fit on a
    // line continue on the next.
    return HFlow(HorizontalAlignment::leading, VerticalAlignment::center, 16, 16, [] {
        std::vector<View> items;
        for (const auto& s : samples) {
            // Badge and caption share one stack, so they wrap to the next line as a unit, with the
            // caption always 8 points below its own badge.
            items.push_back(VStack(VStackOptions{.alignment = HorizontalAlignment::center, .spacing = 8},
                                   {View(EmptyStateBadge{s.icon, s.tone}),
                                    Text(s.label)
                                        .font(VurizDesignTokens::VurizTextStyle::semiboldRounded11().font())
                                        .foregroundColor(VurizColor::light363C4ADarkD1D8E4Alt3().color())}));
        }
        // The vector is moved into the group, so it must not be read after this point.
        return Group(std::move(items));
    });
}

struct EmptyStateDebugPreview_DebugScreenPreview {
    // The views take localization keys for their texts. Wrapping each literal with
    // alreadyLocalized lets the samples show plain English without adding entries to the string
    // tables.
    static View makeView() {
        // Each complete view is given a height and no width: 360 for the default look, 300 for a
        // title alone, 420 where an action or long copy needs more room. Longer sample copy may
        // need a taller frame. The View wrapper comes first because the frame modifier is applied
        // to a View.
        return DesignSystemShowcase{Group({
            ShowcaseSection{
                "Default",
                View(EmptyStateView(VurizIcon::bookmarkCheckmarkFill, Tone::neutral,
                                    Key::alreadyLocalized("No saved lines yet"),
                                    Key::alreadyLocalized("Tap the bookmark on any line in a lesson to save it here.")))
                    .frame(std::nullopt, 360)},
            ShowcaseSection{"Icons and tones", emptyStateIconSamples()},
            ShowcaseSection{
                "States",
                Group({
                    ShowcaseItem{
                        "Success tone with action", std::nullopt,
                        View(EmptyStateView(
                                 VurizIcon::checkmark, Tone::success, Key::alreadyLocalized("All caught up"),
                                 Key::alreadyLocalized("New lessons based on your mistakes will show up here."),
                                 EmptyStateView::Action{Key::alreadyLocalized("Start a lesson"), std::nullopt, [] {}}))
                            .frame(std::nullopt, 420)},
                    ShowcaseItem{"Title only", std::nullopt,
                                 View(EmptyStateView(VurizIcon::exclamationmark, Tone::neutral,
                                                     Key::alreadyLocalized("Something went wrong")))
                                     .frame(std::nullopt, 300)},
                })},
            ShowcaseSection{
                "Edge cases",
                ShowcaseItem{"Long copy wraps at 284", std::nullopt,
                             View(EmptyStateView(
                                      VurizIcon::heartFill, Tone::neutral,
                                      Key::alreadyLocalized("You haven't favorited any conversation topics so far"),
                                      Key::alreadyLocalized("Tap the heart on a topic to keep it here so you can come "
                                                            "back to it later, any time you like.")))
                                 .frame(std::nullopt, 420)}},
        })};
    }
    static std::string previewName() { return "Design System - Empty state"; }
    // The text effects and general empty state pages return this same text, so changing it here
    // alone would give this page a different section from theirs.
    static std::string sectionName() { return "Design System"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::EmptyStateDebugPreview() {
    // Registration happens on this call and not at program start, so the page exists only once the
    // page list has run it. The string must be kept equal to the struct's name by hand.
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::EmptyStateDebugPreview_DebugScreenPreview>(
        "EmptyStateDebugPreview_DebugScreenPreview");
}
