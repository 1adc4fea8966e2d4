// TabRootHeader: the bar at the top of a tab's root screen, in place of the system navigation bar.
// A leading part (usually the large `TabRootHeaderTitle`), a flexible gap of at least 8 points and a
// trailing group of round embossed 44-point buttons (8 apart, on one glass container where the system
// has glass), in a 44-point row padded 12 above and below and `horizontalInset` at the sides. The
// header keeps at least 20 points from the top edge, the safe area counting towards them. Behind it
// an optional backdrop in the page colour covers everything up to the screen's top edge and fades out
// over the content beneath, reaching clear 8 points below the header. Stateless; main thread only.
//   ViewExt::tabRootHeader(screen, VurizLocalizationKey::homeTabTitle, 16, Button(openSettings, gear))
#pragma once

#include <vector>

#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/Paint.h"
#include "DeclarativeUI/View.h"
#include "VurizLocalization/VurizLocalizationKey.h"

namespace VurizUI {

// Returns whether the system has the glass material (26 and later).
bool isGlassEffectAvailable();

// The large title of a tab's root screen: semibold 34 in the primary colour.
struct TabRootHeaderTitle {
    VurizLocalization::VurizLocalizationKey title;
    DeclarativeUI::View body() const;
};

struct TabRootHeader {
    // The row and its padding.
    static constexpr DeclarativeUI::CGFloat barHeight = 44;
    static constexpr DeclarativeUI::CGFloat verticalPadding = 12;
    static constexpr DeclarativeUI::CGFloat minimumGap = 8;
    static constexpr DeclarativeUI::CGFloat trailingSpacing = 8;
    static constexpr DeclarativeUI::CGFloat trailingButtonSide = 44;
    // How far the backdrop reaches below the header.
    static constexpr DeclarativeUI::CGFloat backdropOverhang = 8;
    static constexpr DeclarativeUI::CGFloat defaultHorizontalInset = 16;

    DeclarativeUI::View leading;
    DeclarativeUI::View trailing;
    bool showsMaterialBackground = true;
    DeclarativeUI::CGFloat horizontalInset = defaultHorizontalInset;

    // Both parts given.
    TabRootHeader(bool showsMaterialBackground, DeclarativeUI::CGFloat horizontalInset, DeclarativeUI::View leading,
                  DeclarativeUI::View trailing);
    // No trailing buttons.
    TabRootHeader(bool showsMaterialBackground, DeclarativeUI::CGFloat horizontalInset, DeclarativeUI::View leading);
    // A title as the leading part.
    TabRootHeader(VurizLocalization::VurizLocalizationKey title, bool showsMaterialBackground,
                  DeclarativeUI::CGFloat horizontalInset, DeclarativeUI::View trailing);
    // A title alone, always on the backdrop.
    explicit TabRootHeader(VurizLocalization::VurizLocalizationKey title,
                           DeclarativeUI::CGFloat horizontalInset = defaultHorizontalInset);

    // Returns the eight stops of the backdrop's top-to-bottom mask for a reader `height` tall under a
    // top safe-area inset `topInset`: opaque to the top of the bar row, 75 % 20 points above the
    // header's bottom edge, clear `backdropOverhang` points below it.
    static std::vector<DeclarativeUI::Gradient::Stop> backdropStops(DeclarativeUI::CGFloat height,
                                                                    DeclarativeUI::CGFloat topInset);

    DeclarativeUI::View body() const;
};

namespace ViewExt {

// Shows a titled header (backdrop on) in the top safe-area inset of `view` and hides the navigation bar.
DeclarativeUI::View tabRootHeader(const DeclarativeUI::View& view, const VurizLocalization::VurizLocalizationKey& title,
                                  DeclarativeUI::CGFloat horizontalInset = TabRootHeader::defaultHorizontalInset);
// The same with trailing buttons.
DeclarativeUI::View tabRootHeader(const DeclarativeUI::View& view, const VurizLocalization::VurizLocalizationKey& title,
                                  DeclarativeUI::CGFloat horizontalInset, DeclarativeUI::View trailing);

}  // namespace ViewExt

}  // namespace VurizUI
