// The robot holding card's catalogue page ("Robot", under "Unit Personalization").
#include "VurizUIPreviews/Illustrations/RobotHoldingCardPreview.h"

#include <string>
#include <utility>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/ButtonStyle.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/SelectionControls.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/ButtonStyles/FilledButtonStyles.h"
#include "VurizUI/Illustrations/RobotHoldingCard.h"
#include "VurizUI/Layouts/SizingLayouts.h"
#include "VurizUI/Text/TextStyle.h"

namespace VurizUI {

using namespace DeclarativeUI;

namespace {

// Shows the robot card around content picked from a segmented control, to try it with short,
// interactive and very long content. The picker writes the choice into state, the body reads it
// and builds a card whose closure calls the sample function, and that function returns the
// matching view. The card is then narrowed to a fraction of the width and placed in a scroll view.
// The struct and function at the end register the page.
View robotPreviewText(std::string text) {
    return TextExt::textStyle(Text(std::move(text)), VurizDesignTokens::VurizTextStyle::semibold17(),
                              TextExt::ForegroundColor::tertiary());
}

}  // namespace

View RobotHoldingCardPreview::sample(Content content) {
    switch (content) {
        case Content::shortText:
            // Padded as the long sample is, so the text clears the hands on the card's top edge and
            // the card's rounded corners.
            return robotPreviewText("Short text").padding(24);
        case Content::button:
            // The spacer takes up any spare height, so the button sits at the bottom of the card
            // with the text at the top. The button's action is empty.
            return VStack({.alignment = HorizontalAlignment::center},
                          {robotPreviewText("Hi Maya, add a few answers to your notepad to get started..."), Spacer(),
                           Button([] {}, Text("Start"))
                               .buttonStyle(PrimaryButtonStyle{
                                   .pill = false,
                                   .font = TextExt::font(VurizDesignTokens::VurizTextStyle::semibold17()),
                                   .padding = {16, 16, 16, 16},
                                   .fillWidth = true})})
                .padding(EdgeSet::horizontal() | EdgeSet::bottom(), 24);
        case Content::longText: {
            std::string lines;
            for (int i = 0; i < 40; ++i) lines += (i ? "\nLine " : "Line ") + std::to_string(i);
            return robotPreviewText(lines).padding(24);
        }
    }
    // Reached only by a value that no case above handles, so a new kind of content shows nothing
    // until it gets its own case.
    return EmptyView();
}

View RobotHoldingCardPreview::body(Context& context) const {
    auto selectedContent = context.state(Content::shortText);
    // Nothing on the page writes to this state, so it stays at 0.72: where 400 points are
    // available, the card gets 288.
    auto widthFraction = context.state(CGFloat{0.72});
    std::vector<std::pair<Content, std::string>> options;
    // Segments follow the order of allCases and show each case's raw value, so renaming a raw
    // value also changes its label.
    for (auto c : allCases) options.emplace_back(c, std::string(Foundation::rawValue(c)));
    // The closure holds the choice as it was when the body ran; a new selection shows up when the
    // body runs again and builds a new card.
    RobotHoldingCard card([content = selectedContent.get()] { return sample(content); });
    card.robotConfiguration = RobotConfiguration::standard();
    card.cardCornerRadius = 24;
    // The lambda copies the card here, so its configuration and corner radius have to be set
    // before this line; later changes would not reach the card that is drawn.
    const View fractional = FractionalFrameView(widthFraction.get(), std::nullopt, Alignment::center(), [card] {
        // Vertically the card takes the height its content asks for, so the forty lines make it
        // taller and the page scrolls instead of squeezing them. The width still follows the
        // fractional frame.
        return View(card).fixedSize({.horizontal = false, .vertical = true});
    });
    // The picker stays outside the scroll view, so it remains in reach while the long sample is
    // scrolled.
    return VStack({.alignment = HorizontalAlignment::center},
                  {VStack({View(Picker<Content>{"Content", selectedContent.binding(), std::move(options),
                                                PickerStyle::segmented})})
                       .padding(16),
                   ScrollView(fractional, Axis::vertical, ScrollIndicators::visible)});
}

namespace {

struct RobotHoldingCardDebugPreview_DebugScreenPreview {
    static View makeView() { return AnyView(RobotHoldingCardPreview{}); }
    static std::string previewName() { return "Robot"; }
    static std::string sectionName() { return "Unit Personalization"; }
};

}  // namespace

}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::RobotHoldingCardDebugPreview() {
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::RobotHoldingCardDebugPreview_DebugScreenPreview>(
        "RobotHoldingCardDebugPreview_DebugScreenPreview");
}
