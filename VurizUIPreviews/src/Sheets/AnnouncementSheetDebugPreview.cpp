// The catalogue entry of the announcement sheet: controls for its copy, close button, "new" badge
// and curved hero, a "Show" button that presents the sheet with them, and the sheet itself under
// them as a card.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/ButtonStyle.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Paint.h"
#include "DeclarativeUI/SelectionControls.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "VurizAnalytics/MockAnalytics.hpp"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/ButtonStyles/FilledButtonStyles.h"
#include "VurizUI/Sheets/AnnouncementSheet.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using Key = VurizLocalization::VurizLocalizationKey;
using VurizDesignTokens::VurizColor;
using VurizDesignTokens::VurizTextStyle;

// Each enum backs one segmented picker. A new case needs its text in rawValue and a place in the
// list handed to that picker, because the options are listed by hand.
enum class AnnouncementPreviewCopy { shortTitle, wrapping };
enum class AnnouncementPreviewCloseButton { hidden, shown };

// Both overloads test for one case and return the other text for everything else, so a third case
// would silently get the second label until it is handled here.
std::string rawValue(AnnouncementPreviewCopy copy) {
    return copy == AnnouncementPreviewCopy::shortTitle ? "Short title" : "Wrapping title";
}

std::string rawValue(AnnouncementPreviewCloseButton close) {
    return close == AnnouncementPreviewCloseButton::hidden ? "No close" : "Close";
}

// Builds a picker's options as pairs of value and label, in the order given, which is also the
// order of the segments. The enum type is deduced from the list, and it selects the matching
// rawValue overload, so each enum used here needs one.
template <class E>
std::vector<std::pair<E, std::string>> announcementPreviewOptions(std::initializer_list<E> cases) {
    std::vector<std::pair<E, std::string>> options;
    for (E value : cases) options.emplace_back(value, rawValue(value));
    return options;
}

// Keeps the controls' values as state and builds the sheet from them in one place, so the card on
// the page and the presented sheet have the same settings.
struct AnnouncementSheetPreview {
    View body(Context& context) const {
        // The entry opens with the short title, the badge and the curve on, no close button and
        // nothing presented. The card below the controls therefore shows that combination first.
        auto copy = context.state(AnnouncementPreviewCopy::shortTitle);
        auto showNewBadge = context.state(true);
        auto showCurve = context.state(true);
        auto closeButton = context.state(AnnouncementPreviewCloseButton::hidden);
        auto isPresented = context.state(false);

        // This one binding links the parts of the presentation: "Show" sets it to true, the sheet
        // modifier watches it, and the sheet's own buttons set it back to false.
        auto presented = isPresented.binding();
        // The states are read into plain values here and makeSheet captures those copies, so a
        // sheet shows the controls as they stood when this body ran. A new control has to be read
        // here and added to the capture list to reach the sheet.
        const bool wrapping = copy.get() == AnnouncementPreviewCopy::wrapping;
        const bool closeShown = closeButton.get() == AnnouncementPreviewCloseButton::shown;
        const bool badge = showNewBadge.get();
        const bool curve = showCurve.get();
        // Called directly for the card and passed as a function to the sheet modifier, which
        // builds its own copy. Each call creates a separate MockAnalytics, so the two copies share
        // no analytics object.
        auto makeSheet = [presented, wrapping, closeShown, badge, curve] {
            // The primary button and the close button, when shown, both use this. On the card it
            // writes false to a flag that is already false while nothing is presented, so tapping
            // there leaves the card in place.
            auto dismiss = [presented] { presented.set(false); };
            return View(AnnouncementSheet{
                .title = Key::unlocalizedPlaceholder(wrapping ? "You're back! Want to learn something specific?"
                                                              : "Custom courses are here"),
                .bodyText = Key::unlocalizedPlaceholder(
                    "Build a course around anything you want to talk about, and start practicing today."),
                .primaryCTA = Key::unlocalizedPlaceholder("Get started"),
                .closeAffordance = closeShown ? AnnouncementSheetCloseAffordance::close(dismiss)
                                              : AnnouncementSheetCloseAffordance::none(),
                .scrollsContent = false,
                .showNewBadge = badge,
                .heroCurveDepth = curve ? 15.0 : 0.0,
                .analyticsScreenName = "Announcement Sheet Preview",
                .analyticsParameters = std::nullopt,
                .analytics = std::make_shared<VurizAnalytics::MockAnalytics>(),
                .onPrimaryTapped = dismiss,
                .onAppeared = nullptr,
                .hero =
                    [] {
                        // The hero is a gradient instead of an image, so the preview needs no
                        // asset. It is drawn from the top trailing corner to the bottom leading
                        // one, and its token colours have light and dark values.
                        return View(LinearGradient{Gradient({VurizColor::lightF4F6F9Dark090A0BAlt2().color(),
                                                             VurizColor::lightB3C2FFDark0E248F().color()}),
                                                   UnitPoint::topTrailing(), UnitPoint::bottomLeading()});
                    },
                .accessibilityIdentifiers = std::nullopt,
            });
        };

        // The controls come first and the card last. The card's minimum and maximum heights are
        // both 560, which fixes its height whatever the copy's length, while its unlimited maximum
        // width lets it fill the column inside the 16-point padding. Clipping comes before that
        // padding, so the rounded corners follow the card's edge and not the outer margin.
        return VStack({
                          View(Picker<AnnouncementPreviewCopy>{
                                   "Copy", copy.binding(),
                                   announcementPreviewOptions(
                                       {AnnouncementPreviewCopy::shortTitle, AnnouncementPreviewCopy::wrapping}),
                                   PickerStyle::segmented})
                              .padding(16),
                          View(Picker<AnnouncementPreviewCloseButton>{
                                   "Close affordance", closeButton.binding(),
                                   announcementPreviewOptions(
                                       {AnnouncementPreviewCloseButton::hidden, AnnouncementPreviewCloseButton::shown}),
                                   PickerStyle::segmented})
                              .padding(EdgeSet::horizontal(), 16),
                          View(Toggle{Text("NEW badge"), showNewBadge.binding()}).padding(EdgeSet::horizontal(), 16),
                          View(Toggle{Text("Curved hero"), showCurve.binding()}).padding(EdgeSet::horizontal(), 16),
                          Button([presented] { presented.set(true); }, Text("Show"))
                              .buttonStyle(PrimaryButtonStyle{.pill = false,
                                                              .font = VurizTextStyle::semibold17().font(),
                                                              .padding = EdgeInsets{16, 16, 16, 16},
                                                              .fillWidth = false}),
                          // The sheet as the controls set it, without a tap: a card of a sheet's height.
                          makeSheet()
                              .frame(FlexibleFrame{.maxWidth = infinity, .minHeight = 560, .maxHeight = 560})
                              .clipShape(RoundedRectangle(24, RoundedCornerStyle::continuous))
                              .padding(16),
                      })
            .sheet(presented, nullptr, makeSheet);
    }
};

// Returns the view itself and not a finished tree, because its controls need the context that body
// receives to hold their state.
struct AnnouncementSheetPreview_DebugScreenPreview {
    static View makeView() { return AnnouncementSheetPreview{}; }
    static std::string previewName() { return "Announcement Sheet"; }
    static std::string sectionName() { return "VurizUI"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::AnnouncementSheetDebugPreview() {
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::AnnouncementSheetPreview_DebugScreenPreview>(
        "AnnouncementSheetDebugPreview_DebugScreenPreview");
}
