// Tag: the kit's small static status label — one line of text in a filled capsule, in three sizes,
// optionally after an icon and before a direction-aware chevron. Colours come from one of seven
// statuses (optionally inverted) or from a caller's pair. A tag has no action, looks the same when
// disabled, never truncates (offered less width than it needs, it takes the offered width and the
// capsule clips the rest) and is one accessibility element whose label is its text. Its text grows
// with the user's text size (relative to the caption 2 text style); icons, paddings and minimum
// heights do not.
//   Tag(VurizLocalizationKey::alreadyLocalized("NEW"), Tag::Status::brand, Tag::Size::small)
#pragma once

#include <array>
#include <optional>

#include "CoreGraphics/CGGeometry.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Environment.h"
#include "DeclarativeUI/Layout.h"
#include "DeclarativeUI/View.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizIcon.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizLocalization/VurizLocalizationKey.h"

namespace VurizUI {

class Tag {
public:
    enum class Status { neutral, brand, info, success, warning, error, pending };
    enum class Size { small, medium, large };
    static constexpr std::array<Status, 7> allStatuses{Status::neutral, Status::brand, Status::info,   Status::success,
                                                       Status::warning, Status::error, Status::pending};
    static constexpr std::array<Size, 3> allSizes{Size::small, Size::medium, Size::large};

    struct Colors {
        VurizDesignTokens::VurizColor container;  // fills the capsule
        VurizDesignTokens::VurizColor content;    // colours text, icon and chevron
    };

    // The metrics of a size; the text ones at text scale 1.
    struct Metrics {
        VurizDesignTokens::VurizTextStyle textStyle;
        CoreGraphics::CGFloat tracking;
        CoreGraphics::CGFloat lineHeight;
        CoreGraphics::CGFloat iconSide;
        CoreGraphics::CGFloat spacing;
        CoreGraphics::CGFloat horizontalPadding;
        CoreGraphics::CGFloat verticalPadding;
        CoreGraphics::CGFloat minimumHeight;
    };

    static Metrics metrics(Size size);
    // How much the tag's text grows at a text size: the caption 2 style's size there over its size at
    // the default (large) text size.
    static double textScale(DeclarativeUI::DynamicTypeSize size);

    // Custom colours, when given, are kept as they are: `inverse` and the status then do not colour.
    Tag(VurizLocalization::VurizLocalizationKey text, Status status, Size size, bool inverse,
        std::optional<VurizDesignTokens::VurizIcon> leadingIcon, bool trailingChevron,
        std::optional<Colors> colors = std::nullopt);
    // The same with the status's own icon.
    explicit Tag(VurizLocalization::VurizLocalizationKey text, Status status = Status::neutral,
                 Size size = Size::medium, bool inverse = false, bool trailingChevron = false,
                 std::optional<Colors> colors = std::nullopt);

    DeclarativeUI::View body(DeclarativeUI::Context& context) const;

    VurizLocalization::VurizLocalizationKey text;
    Size size;
    std::optional<VurizDesignTokens::VurizIcon> leadingIcon;
    bool trailingChevron;
    Colors colors;
};

// Sizes its only subview at its ideal size, narrowed to a smaller proposed width, and draws it from
// the top-leading corner at that ideal size whatever its own width: the tag's content is never
// squeezed, only cut off by the capsule.
class TagContentLayout final : public DeclarativeUI::Layout {
public:
    DeclarativeUI::CGSize sizeThatFits(const DeclarativeUI::ProposedViewSize& proposal,
                                       DeclarativeUI::LayoutSubviews subviews, std::any& cache) const override;
    void placeSubviews(const DeclarativeUI::CGRect& bounds, const DeclarativeUI::ProposedViewSize& proposal,
                       DeclarativeUI::LayoutSubviews subviews, std::any& cache) const override;
    std::string_view typeName() const override { return "TagContentLayout"; }
};

// Returns a status's colour pair (container, content) and its default icon.
Tag::Colors colors(Tag::Status status);
VurizDesignTokens::VurizIcon icon(Tag::Status status);

// Returns the lower-case name of a case ("pending", "large").
const char* name(Tag::Status status);
const char* name(Tag::Size size);

}  // namespace VurizUI
