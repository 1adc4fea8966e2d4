// The private parts of a list row: its background by position and press state, the button style of
// tappable rows, and the subtitle line with its optional icon.
#pragma once

#include <optional>

#include "DeclarativeUI/ButtonStyle.h"
#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/View.h"
#include "VurizDesignTokens/VurizIcon.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "VurizUI/Lists/VurizListRowPosition.h"
#include "VurizUI/Shapes/RoundedCornerRectangle.h"

namespace VurizUI::lists {

// The text style of subtitles: a copy of regular 15 taken at first use and kept.
const VurizDesignTokens::VurizTextStyle& subtitleTextStyle();

// A row's surface: the card colour with the position's corners, or the pressed grey.
struct VurizListRowBackground {
    // What is painted: a colour in a shape (no corners: a plain rectangle).
    struct Fill {
        std::optional<RoundedCornerRectangle::CornerInfo> corners;
        DeclarativeUI::Color color;
    };

    std::optional<VurizListRowPosition> position;
    bool isPressed = false;

    // Returns what the background paints; nothing for an unpositioned row that is not pressed.
    std::optional<Fill> fill() const;
    DeclarativeUI::View body() const;
};

// Tappable rows: the label over a background of the row's position and the press state; nothing else
// changes while pressed.
struct VurizListRowButtonStyle {
    std::optional<VurizListRowPosition> position;
    DeclarativeUI::View makeBody(const DeclarativeUI::ButtonStyleConfiguration& configuration) const;
};

// The subtitle line: the icon (when given), kept beside the first text line, then the text.
struct VurizListRowSubtitle {
    VurizLocalization::VurizLocalizationKey text;
    std::optional<VurizDesignTokens::VurizIcon> icon;
    DeclarativeUI::View body() const;
};

}  // namespace VurizUI::lists
