// The catalogue page of the identifiers of sheets and states: search bars, alerts, tooltips, the empty
// state, the UIKit bridges, the mascot card and both sheets (see SheetAccessibilityIdentifiersPreview.h).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DebugScreenPreviews/AccessibilityIdentifierPreviews.h"
#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/State.h"
#include "DeclarativeUI/Views.h"
#include "Foundation/FatalError.h"
#include "PreviewPageList.h"
#include "Sheets/SampleConfirmation.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIColor.h"
#include "UIKit/UITraitCollection.h"
#include "VurizAnalytics/MockAnalytics.hpp"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizIcon.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizLocalization/TextExt.h"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "VurizUI/Alerts/AlertConfiguration.h"
#include "VurizUI/Alerts/AlertModifiers.h"
#include "VurizUI/Alerts/SystemAlerts.h"
#include "VurizUI/ButtonStyles/FilledButtonStyles.h"
#include "VurizUI/EmptyStates/EmptyStateView.h"
#include "VurizUI/Illustrations/RobotHoldingCard.h"
#include "VurizUI/Search/CollapsibleSearchBar.h"
#include "VurizUI/Sheets/AnnouncementSheet.h"
#include "VurizUI/Tooltip/TooltipModifier.h"
#include "VurizUIPreviews/Debug/SheetAccessibilityIdentifiersPreview.h"
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;
using VurizLocalization::VurizLocalizationKey;

// Builds one showcase page of sheets, alerts, tooltips and states tagged with accessibility
// identifiers, and registers it with the debug previews. The page's body creates State handles and
// hands them to the search and alert sections; the alert button stores a configuration in the
// shared state, and the alert modifier around the whole page presents from that same state. UIKit
// samples come in through bridge types that create a view or controller and leave it alone on
// updates. Two of them use host classes defined here: one puts up its tooltip once layout has
// given it a width, the other presents its alert from a button handler.
VurizLocalizationKey sheetPreviewKey(std::string text) {
    return VurizLocalizationKey::alreadyLocalized(std::move(text));
}

View sheetPreviewText(std::string text) { return VurizLocalization::TextExt::text(sheetPreviewKey(std::move(text))); }

// Makes the four identifiers of one search bar from a base string, so two bars on the page stay
// apart by their bases. The result is filled by position: search button, field, clear button,
// close button. Swapping two entries would still compile, as the values are moved in without field
// names.
SearchBarAccessibilityIdentifiers sheetPreviewSearchIdentifiers(std::string_view base) {
    auto ids = DebugScreenPreviews::sheetSearchIdentifiers(base);
    return {std::move(ids.searchButton), std::move(ids.searchField), std::move(ids.clearButton),
            std::move(ids.closeButton)};
}

View searchSection(const State<std::string>& searchText, const State<bool>& isSearchActive,
                   const State<std::string>& collapsedSearchText, const State<bool>& isCollapsedSearchActive) {
    // The first bar gets empty open and close actions, while the second one's actions write its
    // active state: true on opening, false on closing. Those lambdas capture the State by value
    // because they outlive this call; set then reaches the page's state through the copied handle.
    return ShowcaseSection{
        "Search",
        ShowcaseItem{"CollapsibleSearchBar: expanded with text / collapsed", std::nullopt,
                     VStack({.alignment = HorizontalAlignment::center, .spacing = 16},
                            {
                                CollapsibleSearchBar(
                                    searchText.binding(), isSearchActive.binding(), "Search", [] {}, [] {},
                                    sheetPreviewSearchIdentifiers("debug.search.expanded")),
                                CollapsibleSearchBar(
                                    collapsedSearchText.binding(), isCollapsedSearchActive.binding(), "Search",
                                    [isCollapsedSearchActive] { isCollapsedSearchActive.set(true); },
                                    [isCollapsedSearchActive] { isCollapsedSearchActive.set(false); },
                                    sheetPreviewSearchIdentifiers("debug.search.collapsed")),
                            })}};
}

// The declarative alert's configuration, with new action ids each time.
AlertConfiguration leaveLessonAlert() {
    using Style = AlertConfiguration::Action::Style;
    // Pairs a destructive action with a cancel action, each with its own identifier, and leaves
    // the message out. Both handlers are empty, so choosing either has no effect beyond the alert
    // itself.
    return AlertConfiguration(
        sheetPreviewKey("Leave lesson?"), std::nullopt,
        {AlertConfiguration::Action(sheetPreviewKey("Leave"), Style::destructive, "debug.alert.leave", [] {}),
         AlertConfiguration::Action(sheetPreviewKey("Stay"), Style::cancel, "debug.alert.stay", [] {})});
}

// This section just writes the state; it does not present anything itself. A tap stores a fresh
// configuration in the optional, and the modifier that body puts around the page takes it from
// there.
View alertsSection(const State<std::optional<AlertConfiguration>>& alert) {
    const SecondaryButtonStyle style{.font = VurizDesignTokens::VurizTextStyle::semibold17().font(),
                                     .padding = {16, 16, 16, 16},
                                     .pill = false,
                                     .discreteInDarkMode = false,
                                     .fillWidth = false,
                                     .cornerRadius = 16};
    // The button's lambda captures the State handle by value, since the parameter is a reference
    // that is gone by the time of a tap. The identifier comes after the button style, so it lands
    // on the styled button.
    return ShowcaseSection{
        "Alerts", ShowcaseItem{"View.alert(configuration:)", std::nullopt,
                               Button([alert] { alert.set(leaveLessonAlert()); }, sheetPreviewText("Show alert"))
                                   .buttonStyle(style)
                                   .accessibilityIdentifier("debug.alert.show")}};
}

View tooltipSection() {
    const View square = Rectangle().fill(VurizColor::lightD1D8E4Dark363C4AAlt5().color()).frame(44, 44);
    // The presented flag is a plain true and not a binding, so the tooltip belongs to the sample
    // from the start. The content is passed as a function that builds the text.
    const View tipped =
        ViewExt::tooltip(square, true, std::nullopt, TooltipPlacement::below, true, TooltipStyle::primary(), 4, 8,
                         EdgeInsets{12, 16, 12, 16}, nullptr, std::string("debug.tooltip"),
                         [] { return sheetPreviewText("Tap to see your score"); });
    // The tooltip is placed below the square, so the bottom padding of 64 keeps room for it before
    // the next section. The unbounded maximum width lets the sample take the full row.
    return ShowcaseSection{
        "Tooltip", ShowcaseItem{"tooltip(isPresented:accessibilityIdentifier:)", std::nullopt,
                                tipped.frame(FlexibleFrame{.maxWidth = infinity}).padding(EdgeSet::bottom(), 64)}};
}

// Two identifiers are at work: "debug.empty" for the state as a whole and "debug.empty.action" for
// its button. The height is fixed at 320 while the width stays open.
View emptyStateSection() {
    return ShowcaseSection{
        "Empty state",
        View(EmptyStateView(VurizDesignTokens::VurizIcon::checkmark, EmptyStateView::Tone::success,
                            sheetPreviewKey("All caught up"), std::nullopt,
                            EmptyStateView::Action{sheetPreviewKey("Start a lesson"), "debug.empty.action", [] {}},
                            "debug.empty"))
            .frame(std::nullopt, 320)};
}

// The bridged views start with an empty frame or none, so each gets its height here. The tooltip
// host needs more than its anchor: of 120 points, 44 go to the anchor at the bottom, which leaves
// 76 above it for the tooltip.
View uikitVariantsSection() {
    return ShowcaseSection{"UIKit variants", Group({
                                                 ShowcaseItem{"GeneralEmptyStateView", std::nullopt,
                                                              View(UIKitEmptyStatePreview{}).frame(std::nullopt, 280)},
                                                 ShowcaseItem{"DismissableSwiftUITooltipView", std::nullopt,
                                                              View(UIKitTooltipPreview{}).frame(std::nullopt, 120)},
                                                 ShowcaseItem{"UIAlertController(configuration:)", std::nullopt,
                                                              View(UIKitAlertPreview{}).frame(std::nullopt, 44)},
                                             })};
}

View robotCardSection() {
    // The constructor takes just the card's content; the remaining settings are fields. They must
    // be set before the card is handed to the section below, which receives it as it is at that
    // moment.
    RobotHoldingCard card([] { return sheetPreviewText("Card").frame(200, 120); });
    card.robotConfiguration = RobotConfiguration::standard();
    card.cardRotation = Angle::degrees(0);
    card.cardCornerRadius = 24;
    card.onCardTap = [] {};
    card.matchedGeometryInfo = std::nullopt;
    card.cardAccessibilityIdentifier = "debug.robot-card";
    return ShowcaseSection{"Robot holding card", card};
}

View announcementSection() {
    // The sheet is placed directly in the page as section content and not presented over it, so
    // its close and primary actions are empty. It gets its own MockAnalytics instance, created
    // anew each time the section is built.
    return ShowcaseSection{
        "Announcement sheet",
        AnnouncementSheet{
            .title = sheetPreviewKey("Custom courses are here"),
            .bodyText = sheetPreviewKey("Build a course around anything."),
            .primaryCTA = sheetPreviewKey("Get started"),
            .closeAffordance = AnnouncementSheetCloseAffordance::close([] {}),
            .scrollsContent = false,
            .showNewBadge = false,
            .heroCurveDepth = 0,
            .analyticsScreenName = "Announcement Sheet Preview",
            .analyticsParameters = std::nullopt,
            .analytics = std::make_shared<VurizAnalytics::MockAnalytics>(),
            .onPrimaryTapped = [] {},
            .onAppeared = nullptr,
            .hero = [] { return View(Rectangle().fill(VurizColor::lightB3C2FFDark0E248F().color())); },
            .accessibilityIdentifiers =
                AnnouncementAccessibilityIdentifiers{"debug.sheets.announcement", "debug.sheets.announcement.cta",
                                                     "debug.sheets.announcement.close"},
        }};
}

// The platform's fourth system grey (D1D1D6 light, 3A3A3C dark), the anchor's fill.
UIKit::UIColor tooltipHostAnchorGray() {
    // The closure is kept by the colour and run for the traits in force, so one colour object
    // serves both appearances and no code here has to react to a change.
    return UIKit::UIColor::dynamic([](const UIKit::UITraitCollection& traits) {
        // Just an explicit dark style picks the dark grey; light and unspecified both fall to the
        // other branch. Channels are fractions: 0x3A is 58, and 58 / 255.0 is about 0.23.
        return traits.userInterfaceStyle == UIKit::UIUserInterfaceStyle::dark
                   ? UIKit::UIColor(0x3A / 255.0, 0x3A / 255.0, 0x3C / 255.0, 1)
                   : UIKit::UIColor(0xD1 / 255.0, 0xD1 / 255.0, 0xD6 / 255.0, 1);
    });
}

}  // namespace

// The tooltip host.

TooltipHostView::TooltipHostView(UIKit::CGRect frame)
    : UIKit::UIView(frame), anchor_(std::make_shared<UIKit::UIView>()) {}

// This view is built in code, through make. Decoding it from an archive stops the program here,
// before anchor_ is ever set up.
TooltipHostView::TooltipHostView(const UIKit::NSCoder&) {
    Foundation::fatalError("init(coder:) has not been implemented");
}

// Create hosts through this function. The constructor merely allocates the anchor; colour, parent
// and constraints are added here. It also puts the host in a shared_ptr, which layoutSubviews
// relies on when it calls shared_from_this.
std::shared_ptr<TooltipHostView> TooltipHostView::make(UIKit::CGRect frame) {
    auto host = std::make_shared<TooltipHostView>(frame);
    const auto& anchor = host->anchor_;
    anchor->setBackgroundColor(tooltipHostAnchorGray());
    // Otherwise UIKit would turn the anchor's empty frame into constraints of its own, which would
    // conflict with the 44 by 44 size below.
    anchor->setTranslatesAutoresizingMaskIntoConstraints(false);
    host->addSubview(anchor);
    // Activation has to follow addSubview: UIKit raises an exception for constraints between views
    // that share no ancestor. Together they fix a 44-point square, centred horizontally on the
    // host's bottom edge.
    UIKit::NSLayoutConstraint::activate({
        anchor->centerXAnchor().constraint(host->centerXAnchor()),
        anchor->bottomAnchor().constraint(host->bottomAnchor()),
        anchor->widthAnchor().constraintEqualToConstant(44),
        anchor->heightAnchor().constraintEqualToConstant(44),
    });
    return host;
}

// UIKit calls this on each layout pass, possibly many times, while the tooltip must be put up
// once. The stored tooltip_ doubles as the mark that this has happened.
void TooltipHostView::layoutSubviews() {
    // The base class goes first, so its layout work is done before the tooltip is placed against
    // the anchor.
    UIKit::UIView::layoutSubviews();
    // The host is made with an empty frame, so an early pass can come with width 0; presenting
    // then would place the tooltip against a host without size. For example, width 0 returns,
    // width 350 presents, and a later pass at 700 returns because tooltip_ is set.
    if (tooltip_ || bounds().size.width <= 0) return;
    // The member is assigned before present is called, so if presenting leads to another layout
    // pass of this host, the check above ends it and no second tooltip is made.
    tooltip_ = DismissableHostedTooltipView::make(
        sheetPreviewKey("Tap to hear it again"),
        TooltipAccessibilityIdentifiers{"debug.uikit-tooltip", "debug.uikit-tooltip.dismiss"});
    // shared_from_this throws std::bad_weak_ptr unless a shared_ptr already owns the host, so this
    // must not run on a host built on the stack or from inside its constructor.
    tooltip_->present(shared_from_this(), anchor_, 4);
}

// The alert host.

void AlertHostViewController::viewDidLoad() {
    UIKit::UIViewController::viewDidLoad();
    // The controller keeps the button in showButton_ and the button keeps the handler, so a strong
    // capture would close a cycle and neither would be freed.
    std::weak_ptr<UIKit::UIViewController> weakSelf = weak_from_this();
    auto button = UIKit::UIButton::systemButton(UIKit::UIAction{
        .title = "Show UIKit alert",
        .image = std::nullopt,
        .identifier = {},
        .handler =
            [weakSelf](const UIKit::UIAction&) {
                // Holding the locked pointer keeps the controller alive until the handler is done;
                // if it is already gone, the tap does nothing.
                const auto self = weakSelf.lock();
                if (!self) return;
                using Style = AlertConfiguration::Action::Style;
                // Built inside the handler, so each tap gets its own configuration and a new alert
                // controller. The last argument identifies the alert as a whole, next to the
                // identifiers of its two actions.
                const AlertConfiguration configuration(
                    sheetPreviewKey("Delete recording?"), std::nullopt,
                    {AlertConfiguration::Action(sheetPreviewKey("Delete"), Style::destructive,
                                                "debug.uikit-alert.delete", [] {}),
                     AlertConfiguration::Action(sheetPreviewKey("Cancel"), Style::cancel, "debug.uikit-alert.cancel",
                                                [] {})},
                    "debug.uikit-alert");
                self->present(UIAlertControllerExt::make(configuration), UIKit::Animated::yes, nullptr);
            },
    });
    button->setAccessibilityIdentifier("debug.uikit-alert.show");
    // The bounds at load time need not be the final ones. With both dimensions flexible and no
    // margins, the button goes on filling the view when the bridge gives it its real size.
    button->setFrame(view()->bounds());
    button->setAutoresizingMask(UIKit::UIViewAutoresizing::flexibleWidth() |
                                UIKit::UIViewAutoresizing::flexibleHeight());
    view()->addSubview(button);
    // Moved last, because the local pointer is null from here on; the calls above still need it.
    showButton_ = std::move(button);
}

// The bridges.

std::shared_ptr<GeneralEmptyStateView> UIKitEmptyStatePreview::makeUIView(const Context&) const {
    // An empty frame is enough, since the size comes from the frame set around the bridge in the
    // page. All content is set by this single configure call.
    auto view = GeneralEmptyStateView::make(UIKit::CGRect{});
    view->configure(GeneralEmptyStateView::Model{
        .image = std::nullopt,
        .imageTint = std::nullopt,
        .title = "Nothing saved yet",
        .subtitle = "Saved phrases show up here.",
        .ctaButton =
            GeneralEmptyStateView::CTAButton{sheetPreviewKey("Browse lessons"), "debug.uikit-empty.action", [] {}},
        .accessibilityIdentifier = "debug.uikit-empty",
    });
    return view;
}

// Empty on purpose: the model is made of constants, so a new pass over the page has nothing to
// carry into the existing view.
void UIKitEmptyStatePreview::updateUIView(GeneralEmptyStateView&, const Context&) const {}

std::shared_ptr<TooltipHostView> UIKitTooltipPreview::makeUIView(const Context&) const {
    // The empty frame means the tooltip is not put up here but in the host's first layout pass
    // that has a width.
    return TooltipHostView::make(UIKit::CGRect{});
}

void UIKitTooltipPreview::updateUIView(TooltipHostView&, const Context&) const {}

std::shared_ptr<AlertHostViewController> UIKitAlertPreview::makeUIViewController(const Context&) const {
    // UIKit loads a controller's view when it is first asked for, so the button does not exist yet
    // at this point; viewDidLoad adds it.
    return std::make_shared<AlertHostViewController>();
}

void UIKitAlertPreview::updateUIViewController(AlertHostViewController&, const Context&) const {}

// The page.

std::shared_ptr<ConfirmationBottomSheetViewModel>
SheetAccessibilityIdentifiersPreview::makeSampleConfirmationViewModel() {
    // Makes the model that the confirmation sheet shows. The page's body does not call this but
    // reads the stored confirmationViewModel, so evaluating body again does not by itself create a
    // new model. The sheet, its close button and its single destructive button each get an
    // identifier.
    return makeSampleConfirmationModel({
        .analytics = std::make_shared<VurizAnalytics::MockAnalytics>(),
        .title = sheetPreviewKey("Delete this course?"),
        .closeAction = [] {},
        .buttons = {BottomSheetButtonConfiguration(sheetPreviewKey("Delete"),
                                                   BottomSheetButtonConfiguration::Style::destructive, std::nullopt,
                                                   "debug.sheets.confirmation.delete", [] {})},
        .accessibilityIdentifier = "debug.sheets.confirmation",
        .closeButtonAccessibilityIdentifier = "debug.sheets.confirmation.close",
    });
}

View SheetAccessibilityIdentifiersPreview::body(Context& context) const {
    const auto searchTextState = context.state(searchText);
    const auto isSearchActiveState = context.state(isSearchActive);
    const auto collapsedSearchTextState = context.state(collapsedSearchText);
    const auto isCollapsedSearchActiveState = context.state(isCollapsedSearchActive);
    // Starts from an empty optional, which means no alert. Unlike the search values, the starting
    // value is written here and does not come from a field.
    const auto alert = context.state(std::optional<AlertConfiguration>{});
    // Named first and not returned directly, because the alert modifier below has to wrap the
    // finished page.
    const View showcase = DesignSystemShowcase{Group({
        searchSection(searchTextState, isSearchActiveState, collapsedSearchTextState, isCollapsedSearchActiveState),
        alertsSection(alert),
        tooltipSection(),
        emptyStateSection(),
        uikitVariantsSection(),
        robotCardSection(),
        ShowcaseSection{"Confirmation sheet", ConfirmationBottomSheet{confirmationViewModel}},
        announcementSection(),
    })};
    // The binding leads to the same state that the button in the alerts section sets, which is
    // what connects the two. Without this wrapper, a tap on that button would store a
    // configuration that nothing here presents.
    return ViewExt::alert(showcase, alert.binding());
}

namespace {

// The page is default-constructed in makeView, so it has to stay usable without arguments. The
// names are copied out of shared constants into strings that the caller owns.
struct SheetAccessibilityIdentifiersDebugPreviews_DebugScreenPreview {
    static View makeView() { return SheetAccessibilityIdentifiersPreview{}; }
    static std::string previewName() { return std::string(DebugScreenPreviews::sheetPreviewName); }
    static std::string sectionName() { return std::string(DebugScreenPreviews::identifierPreviewSectionName); }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::SheetAccessibilityIdentifiersDebugPreviews() {
    // The provider type is local to this source file, so the registration has to be compiled here.
    // The text argument is a separate literal and has to be changed by hand when the type is
    // renamed.
    DebugScreenPreviews::registerDebugScreenPreview<
        VurizUI::SheetAccessibilityIdentifiersDebugPreviews_DebugScreenPreview>(
        "SheetAccessibilityIdentifiersDebugPreviews_DebugScreenPreview");
}
