/*
 * Builds an announcement sheet as one centred column: a hero area with its overlays, a title, a
 * body text and a primary button. The column is made once, then placed either in a container that
 * fits the sheet to it or in a choice between plain and scrolling layouts. The automation marker,
 * screen tracking and appear callback are wrapped around whichever was chosen, so both paths
 * report alike.
 */
#include "VurizUI/Sheets/AnnouncementSheet.h"

#include <utility>
#include <vector>

#include "DeclarativeUI/ButtonStyle.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/Alerts/AppAppearance.h"
#include "VurizUI/Automation/AutomationStateMarkers.h"
#include "VurizUI/ButtonStyles/FilledButtonStyles.h"
#include "VurizUI/Sheets/SheetFitToContent.h"
#include "VurizUI/Tags/NewTagView.h"

namespace VurizUI {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;
using VurizDesignTokens::VurizTextStyle;

namespace detail {

// The sides stop depth_ above the bottom and the control point lies depth_ below it, which brings
// the middle of the curve exactly to the bottom edge. In a 200-point-high rectangle with depth 20
// the sides end at 180, the control point is at 220 and the curve's lowest point is 200. Depth 0
// gives a straight edge.
CoreGraphics::CGPath HeroCurveShape::path(const CGRect& rect) const {
    CoreGraphics::CGMutablePath path;
    path.move({rect.minX(), rect.minY()});
    path.addLine({rect.maxX(), rect.minY()});
    path.addLine({rect.maxX(), rect.maxY() - depth_});
    path.addQuadCurve({rect.minX(), rect.maxY() - depth_}, {rect.midX(), rect.maxY() + depth_});
    path.closeSubpath();
    return path;
}

}  // namespace detail

namespace {

// Clipping comes before the overlays, so the curve cuts the hero but not the hairline, close
// button or badge. The badge is shifted from the bottom edge and could lose a part if it were
// added before the clip.
View announcementHero(const AnnouncementSheet& sheet) {
    // A sheet without a hero still gets the full hero height, so the title keeps its place.
    View hero = (sheet.hero ? sheet.hero() : View(EmptyView()))
                    .frame(std::nullopt, AnnouncementSheet::heroHeight)
                    .clipShape(detail::HeroCurveShape(sheet.heroCurveDepth), FillStyle{});
    // Only a straight bottom edge gets the hairline that sets it off from the sheet.
    View hairline = sheet.heroCurveDepth == 0
                        ? Rectangle().fill(VurizColor::lightD1D8E4Dark363C4AAlt3().color()).frame(std::nullopt, 1)
                        : View(EmptyView());
    hero = hero.overlay(hairline, Alignment::bottom());

    View close = EmptyView();
    if (sheet.closeAffordance.isClose()) {
        close =
            Button(sheet.closeAffordance.action(), AppAppearance::closeIconImage()
                                                       .foregroundColor(VurizColor::light363C4ADarkD1D8E4Alt2().color())
                                                       .padding(16));
        const auto& ids = sheet.accessibilityIdentifiers;
        // Without a set of identifiers the button is passed on with none.
        close = ViewExt::accessibilityIdentifier(close, ids ? ids->close : std::nullopt);
    }
    hero = hero.overlay(close, Alignment::topLeading());

    View badge = sheet.showNewBadge
                     ? View(NewTagView(NewTagView::Style::announcement)).offset(0, AnnouncementSheet::newBadgeOffset)
                     : View(EmptyView());
    return hero.overlay(badge, Alignment::bottom());
}

View announcementPrimaryButton(const AnnouncementSheet& sheet) {
    // The label is framed, so the style paints the whole 52-point-high, full-width button.
    View label = Text(sheet.primaryCTA.localized())
                     .frame(FlexibleFrame{.maxWidth = infinity})
                     .frame(FlexibleFrame{.minHeight = 52});
    View button =
        Button(sheet.onPrimaryTapped, std::move(label))
            .buttonStyle(PrimaryButtonStyle{
                .pill = false, .font = VurizTextStyle::semibold17().font(), .padding = {}, .fillWidth = true});
    const auto& ids = sheet.accessibilityIdentifiers;
    return ViewExt::accessibilityIdentifier(button, ids ? std::optional(ids->primaryAction) : std::nullopt);
}

View announcementColumn(const AnnouncementSheet& sheet) {
    // Stack spacing is 0 because the gaps differ: 24 points below the hero, 8 between title and
    // body text, and 24 above the button.
    return VStack(
               VStackOptions{.alignment = HorizontalAlignment::center, .spacing = 0},
               {announcementHero(sheet), Spacer().frame(std::nullopt, 24),
                Text(sheet.title.localized())
                    .font(VurizTextStyle::semibold28().font())
                    .foregroundColor(VurizColor::light090A0BDarkFFFFFFAlt3().color()),
                Spacer().frame(std::nullopt, 8),
                Text(sheet.bodyText.localized())
                    .font(VurizTextStyle::regular17().font())
                    .foregroundColor(VurizColor::light363C4ADarkD1D8E4Alt3().color())
                    .padding(EdgeSet::horizontal(), 16),
                Spacer().frame(std::nullopt, 24), announcementPrimaryButton(sheet).padding(EdgeSet::horizontal(), 45)})
        .padding(EdgeSet::bottom(), 24)
        .multilineTextAlignment(TextAlignment::center);
}

}  // namespace

View AnnouncementSheet::body(Context&) const {
    View column = announcementColumn(*this);
    View content;
    if (!scrollsContent) {
        // The closure holds its own copy of the column, so it does not depend on this local after
        // body returns.
        content =
            SheetFitToContent(false, false, SheetBackgroundOwnership::standard, true, [column] { return column; });
    } else {
        // The first candidate that fits the height wins. The fixed vertical size makes the column
        // claim its full height instead of being squeezed, so a 700-point column in 600 points of
        // room fails the test and the scrolling version is used.
        content = ViewThatFits({column.fixedSize({.horizontal = false, .vertical = true}),
                                ScrollView(column, Axis::vertical, ScrollIndicators::visible)},
                               FitAxes{.horizontal = false, .vertical = true});
    }
    content = ViewExt::automationStateMarker(
        content, accessibilityIdentifiers ? std::optional(accessibilityIdentifiers->sheet) : std::nullopt);
    content = ViewExt::trackScreenView(content, analyticsScreenName, analyticsParameters, true, analytics);
    // The callback is copied out of the sheet, and an empty one is skipped.
    return content.onAppear([appeared = onAppeared] {
        if (appeared) appeared();
    });
}

}  // namespace VurizUI
