// The catalogue page of the robot holding card: a picker of three sample contents over a scroll view
// with the mascot holding a card 72 % as wide as the page, its height following the content.
//   View page = RobotHoldingCardPreview{};
#pragma once

#include <array>
#include <span>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/View.h"
#include "Foundation/RawValue.h"

namespace VurizUI {

struct RobotHoldingCardPreview {
    // The sample shown on the card.
    enum class Content {
        shortText,  // "Short Text": two words
        button,     // "Button": a prompt and a full-width primary button
        longText,   // "Long Text": forty numbered lines
    };
    static constexpr std::array<Content, 3> allCases{Content::shortText, Content::button, Content::longText};

    // Returns the card's content for a sample.
    static DeclarativeUI::View sample(Content content);

    DeclarativeUI::View body(DeclarativeUI::Context& context) const;
};

inline constexpr Foundation::RawValueEntry<RobotHoldingCardPreview::Content>
    kRobotHoldingCardPreviewContentRawValues[] = {
        {RobotHoldingCardPreview::Content::shortText, "Short Text"},
        {RobotHoldingCardPreview::Content::button, "Button"},
        {RobotHoldingCardPreview::Content::longText, "Long Text"},
};
constexpr std::span<const Foundation::RawValueEntry<RobotHoldingCardPreview::Content>> rawValueTable(
    RobotHoldingCardPreview::Content) {
    return kRobotHoldingCardPreviewContentRawValues;
}

}  // namespace VurizUI
