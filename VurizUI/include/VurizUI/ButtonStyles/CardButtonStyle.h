// Button styles that draw their own surface around any label.
//
// `CardButtonStyle`: padded content on a rounded card with a border (only its inner half shows) and
// an optional shadow; the fill changes while pressed, at once.
// `EmbossedButtonStyle`: a round button on a glass disc where the system has the glass material
// (tinted by the environment value `EmbossedButtonGlassTintKey` when it holds a colour), elsewhere on
// a raised disc (white, dark grey in the dark appearance, with a soft shadow); at 70 % opacity while
// pressed.
//   Button(open, row).buttonStyle(CardButtonStyle{})
//   Button(close, icon).buttonStyle(EmbossedButtonStyle(EmbossedButtonStyle::Sizing::fixed(44)))
#pragma once

#include <optional>

#include "CoreGraphics/CGGeometry.h"
#include "DeclarativeUI/ButtonStyle.h"
#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/View.h"
#include "VurizDesignTokens/VurizShadow.h"

namespace VurizUI {

class CardButtonStyle {
public:
    // The default card: white (21252C in the dark appearance), 909090 at 20 % while pressed, padding 16
    // on all edges, radius 16, a clear border of width 1, no shadow.
    CardButtonStyle();
    CardButtonStyle(DeclarativeUI::Color defaultBackgroundColor, DeclarativeUI::Color highlightedBackgroundColor,
                    CoreGraphics::CGFloat padding, DeclarativeUI::EdgeSet paddingEdges,
                    CoreGraphics::CGFloat cornerRadius, DeclarativeUI::Color borderColor,
                    CoreGraphics::CGFloat borderWidth, std::optional<VurizDesignTokens::VurizShadow> shadow);

    DeclarativeUI::View makeBody(const DeclarativeUI::ButtonStyleConfiguration& configuration) const;

    DeclarativeUI::Color defaultBackgroundColor;
    DeclarativeUI::Color highlightedBackgroundColor;
    CoreGraphics::CGFloat padding;
    DeclarativeUI::EdgeSet paddingEdges;
    CoreGraphics::CGFloat cornerRadius;
    DeclarativeUI::Color borderColor;
    CoreGraphics::CGFloat borderWidth;
    std::optional<VurizDesignTokens::VurizShadow> shadow;
};

// The tint of embossed buttons' glass for a subtree (none by default).
struct EmbossedButtonGlassTintKey {
    using Value = std::optional<DeclarativeUI::Color>;
    static Value defaultValue() { return std::nullopt; }
};

class EmbossedButtonStyle {
public:
    // How the disc gets its size: an inset around the label, or a fixed square.
    struct Sizing {
        enum class Kind { padding, fixed };
        Kind kind;
        CoreGraphics::CGFloat value;
        static Sizing padding(CoreGraphics::CGFloat inset) { return {Kind::padding, inset}; }
        static Sizing fixed(CoreGraphics::CGFloat side) { return {Kind::fixed, side}; }
        friend bool operator==(const Sizing&, const Sizing&) = default;
    };

    static constexpr double pressedOpacity = 0.7;

    // Padding 12 around the label.
    EmbossedButtonStyle() = default;
    explicit EmbossedButtonStyle(Sizing sizing) : sizing(sizing) {}

    // Reads the glass tint from the environment.
    DeclarativeUI::View makeBody(const DeclarativeUI::ButtonStyleConfiguration& configuration,
                                 DeclarativeUI::Context& context) const;

    Sizing sizing = Sizing::padding(12);
};

}  // namespace VurizUI
