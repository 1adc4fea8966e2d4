// The catalogue page of the decorated text: seven chat bubbles showing the fill and underline marks
// of an error, dotted and solid.
#include <optional>
#include <string>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/Text/DecoratedText.h"
#include "VurizUI/UIColorExt.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using Decoration = DecoratedText::Decoration;

// The combinations of marks a sample can show. There is no value for "no marks"; sampleRow() takes
// an empty optional for that.
enum class DecoratedPreviewMark { fillAndDotted, fillAndSolid, fillOnly, dottedOnly, solidOnly };

// Each sample goes through sampleRow(), which turns a range and a mark into spans and sets the
// text in a bubble, so the rows differ only in their text and marks.
struct DecoratedTextPreviewContent {
    static View sampleRow(std::string text, std::optional<IntRange> range, std::optional<DecoratedPreviewMark> marks) {
        const Color mark(UIColorExt::paletteLightFC855BDarkFC916B());
        std::vector<DecoratedText::DecoratedSpan> spans;
        // Both must be set for anything to be marked. If either is empty the span list stays empty
        // and the text is drawn plain.
        if (range && marks) {
            // Fill and underline are separate spans over the same range, so a combined mark such
            // as fillAndDotted adds two spans and fillOnly adds one. The fill uses the mark's
            // colour at a quarter of its opacity, so the letters and the full-strength underline
            // stand out against it.
            const bool fill = *marks == DecoratedPreviewMark::fillAndDotted ||
                              *marks == DecoratedPreviewMark::fillAndSolid || *marks == DecoratedPreviewMark::fillOnly;
            if (fill) spans.push_back({*range, Decoration::fill(mark.opacity(0.25), 4)});
            // This test and the one for the solid line have no mark in common, so a range gets at
            // most one underline. A new enumerator has to be added to the tests that should apply
            // to it, or it draws nothing.
            if (*marks == DecoratedPreviewMark::fillAndDotted || *marks == DecoratedPreviewMark::dottedOnly) {
                spans.push_back(
                    {*range, Decoration::underline({mark, 3, DecoratedText::UnderlineStyle::dotted(6), 2})});
            }
            if (*marks == DecoratedPreviewMark::fillAndSolid || *marks == DecoratedPreviewMark::solidOnly) {
                spans.push_back({*range, Decoration::underline({mark, 3, DecoratedText::UnderlineStyle::solid(), 2})});
            }
        }
        // The ranges count characters, not bytes. In "Sí, tene piscina." the word "tene" is 4 to 8
        // by characters, while in UTF-8 the two-byte "í" would shift it to 5 to 9. The text and
        // spans are moved in, so neither parameter may be read after this point.
        const DecoratedText bubble{.textStyle = VurizDesignTokens::VurizTextStyle::regular17(),
                                   .textColor = TextExt::ForegroundColor::primary(),
                                   .wordSpacing = std::nullopt,
                                   .source = DecoratedTextTokenizer::Source::characterRanges(std::move(text)),
                                   .spans = std::move(spans),
                                   .glossStyle = {.textStyle = VurizDesignTokens::VurizTextStyle::semibold22(),
                                                  .textColor = TextExt::ForegroundColor::custom(
                                                      Color(UIColorExt::paletteLight1C49FFDark5E7BFFAlias1())),
                                                  .background = Color(UIColorExt::paletteLightDDE4FFDark12235D()),
                                                  .cornerRadius = 8,
                                                  .horizontalPadding = 4,
                                                  .spacing = 4},
                                   .highlightCornerRadius = 2,
                                   .alignment = HorizontalAlignment::leading,
                                   .minimumScaleFactor = 1,
                                   .lineReveal = 1,
                                   .insertions = {},
                                   .reservesBarSpacing = false,
                                   .wordInteraction = std::nullopt};
        // The spacer keeps at least 60 points free before the bubble and pushes it to the trailing
        // side, like a sent chat message. Clipping follows the background, so the fill gets the
        // rounded corners too.
        return HStack({Spacer(60), View(bubble)
                                       .padding(EdgeInsets{12, 16, 12, 16})
                                       .background(View(Color(UIColorExt::paletteLightD9E0FFDark0A1966Alias1())))
                                       .clipShape(RoundedRectangle(24, RoundedCornerStyle::continuous))});
    }

    View body() const {
        using M = DecoratedPreviewMark;
        // Ranges start at zero and leave out their end: in the second sample 10 to 14 covers
        // "went", the letters at 10, 11, 12 and 13. They are counted by hand, so a change to a
        // text before or inside its marked word means counting again. The third row has neither
        // range nor marks and shows the bubble undecorated.
        return VStack(VStackOptions{.alignment = HorizontalAlignment::center, .spacing = 16},
                      {sampleRow("Sí, tene piscina.", IntRange{4, 8}, M::fillAndDotted),
                       sampleRow("I want to went to the park yesterday with my friends.", IntRange{10, 14},
                                 M::fillAndDotted),
                       sampleRow("Good response, no underline.", std::nullopt, std::nullopt),
                       sampleRow("Solid underline style.", IntRange{0, 5}, M::fillAndSolid),
                       sampleRow("Fill only, no underline.", IntRange{0, 4}, M::fillOnly),
                       sampleRow("Underline only, no fill.", IntRange{0, 9}, M::dottedOnly),
                       sampleRow("Solid underline only.", IntRange{0, 5}, M::solidOnly)})
            .padding(16)
            .frame(FlexibleFrame{.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::top()})
            .background(View(VurizDesignTokens::VurizColor::lightF4F6F9Dark090A0BAlt2().color()).ignoresSafeArea());
    }
};

// Hands the sample column to registration through static members; no object of this type is
// needed.
struct DecoratedTextDebugPreview_DebugScreenPreview {
    static View makeView() { return AnyView(DecoratedTextPreviewContent{}); }
    static std::string previewName() { return "Decorated Text"; }
    static std::string sectionName() { return "VurizUI"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::DecoratedTextDebugPreview() {
    // The identifier is written out by hand and is independent of the title that previewName()
    // returns.
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::DecoratedTextDebugPreview_DebugScreenPreview>(
        "DecoratedTextDebugPreview_DebugScreenPreview");
}
