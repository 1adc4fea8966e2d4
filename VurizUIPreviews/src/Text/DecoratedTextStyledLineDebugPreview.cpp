// The catalogue page of the decorated text's styled lines: colour overrides, highlight bands (one
// wrapping over two rows) and a gloss label, on four sentences.
#include <string>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/Text/DecoratedText.h"
#include "VurizUI/UIColorExt.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using Decoration = DecoratedText::Decoration;

// Shows four sentences in one shared style, so that what differs between them comes from their
// spans alone.
struct DecoratedTextStyledLinePreviewContent {
    // The spans are offsets in UTF-16 units, unlike the character ranges of the chat bubble page.
    // The sentences here are plain ASCII, where one unit is one character; an emoji would take two
    // units or more and shift every range after it.
    static View sentence(std::string text, std::vector<DecoratedText::DecoratedSpan> spans) {
        return DecoratedText{.textStyle = VurizDesignTokens::VurizTextStyle::semibold28(),
                             .textColor = TextExt::ForegroundColor::primary(),
                             .wordSpacing = std::nullopt,
                             .source = DecoratedTextTokenizer::Source::utf16(std::move(text)),
                             .spans = std::move(spans),
                             .glossStyle = {.textStyle = VurizDesignTokens::VurizTextStyle::semibold22(),
                                            .textColor = TextExt::ForegroundColor::custom(
                                                Color(UIColorExt::paletteLight1C49FFDark5E7BFFAlias1())),
                                            .background = Color(UIColorExt::paletteLightDDE4FFDark12235D()),
                                            .cornerRadius = 8,
                                            .horizontalPadding = 4,
                                            .spacing = 4},
                             .highlightCornerRadius = 2,
                             .alignment = HorizontalAlignment::center,
                             .minimumScaleFactor = 1,
                             .lineReveal = 1,
                             .insertions = {},
                             .reservesBarSpacing = false,
                             .wordInteraction = std::nullopt};
    }

    View body() const {
        // Each colour serves one purpose throughout: blue and green recolour letters, and yellow
        // lies behind them as a band.
        const Color blue(UIColorExt::paletteLight1C49FFDark1C49FFAlias4());
        const Color green(UIColorExt::paletteLight29C195Dark46CEA7());
        const Color yellow(UIColorExt::paletteLightFFE5ADDark846E42());
        // Ends are exclusive. In the first sentence 0 to 9 is "How about", 18 to 20 is "at" and 21
        // to 26 is "three" without its question mark. The second puts two spans on "Wanna", a
        // colour and a gloss, so ranges may coincide. In the third, 2 to 22 is "multi-word
        // highlight", which breaks over two rows only if the page is narrow enough. In the last, 8
        // to 11 is "rec", so a span need not end at a word's edge.
        return VStack(VStackOptions{.alignment = HorizontalAlignment::center, .spacing = 24},
                      {sentence("How about we meet at three?", {{{0, 9}, Decoration::colorOverride(blue)},
                                                                {{18, 20}, Decoration::colorOverride(green)},
                                                                {{21, 26}, Decoration::highlight(yellow)}}),
                       sentence("Wanna take a day trip together?", {{{0, 5}, Decoration::colorOverride(blue)},
                                                                    {{0, 5}, Decoration::gloss({"Want to", {}})}}),
                       sentence("A multi-word highlight wraps into one bar per row when the line is long.",
                                {{{2, 22}, Decoration::highlight(yellow)}}),
                       sentence("Partial recolor inside a word.", {{{8, 11}, Decoration::colorOverride(blue)}})})
            .padding(16)
            .frame(FlexibleFrame{.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::top()})
            .background(View(VurizDesignTokens::VurizColor::lightF4F6F9Dark090A0BAlt2().color()).ignoresSafeArea());
    }
};

// Wraps the four sentences for registration, which uses the type and its static members only.
struct DecoratedTextStyledLineDebugPreview_DebugScreenPreview {
    static View makeView() { return AnyView(DecoratedTextStyledLinePreviewContent{}); }
    static std::string previewName() { return "Decorated Text - Styled Lines"; }
    static std::string sectionName() { return "VurizUI"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::DecoratedTextStyledLineDebugPreview() {
    // Both this identifier and the title differ from those of the other decorated text page, which
    // keeps the two pages apart.
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::DecoratedTextStyledLineDebugPreview_DebugScreenPreview>(
        "DecoratedTextStyledLineDebugPreview_DebugScreenPreview");
}
