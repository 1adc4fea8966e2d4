// The catalogue page of markdown text: six cards of sample texts, from correction explanations to
// unmatched markers.
#include <limits>
#include <string>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/Text/MarkdownText.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;
using VurizDesignTokens::VurizTextStyle;

// One sample with its colours. The ink is not derived from the card, so whoever adds a sample has
// to choose a pair that stays readable in both appearances.
struct MarkdownPreviewCard {
    std::string title;
    std::string sample;
    Color card;
    TextExt::ForegroundColor ink;
};

// The title goes through the same markdown parser as the sample: "QnA Task" is passed as "**QnA
// Task**" to make it bold, so markers inside a title would be parsed too. The sample's frame is
// widened before padding and background are added, so cards are equally wide however short their
// text.
View markdownPreviewCard(const MarkdownPreviewCard& c) {
    return VStack(
        VStackOptions{HorizontalAlignment::leading, 6},
        {MarkdownText("**" + c.title + "**", VurizTextStyle::regular15(), TextExt::ForegroundColor::secondary()),
         View(MarkdownText(c.sample, VurizTextStyle::regular17(), c.ink))
             .multilineTextAlignment(TextAlignment::leading)
             .frame(
                 FlexibleFrame{.maxWidth = std::numeric_limits<CGFloat>::infinity(), .alignment = Alignment::leading()})
             .padding(12)
             .background(c.card)
             .clipShape(RoundedRectangle(12, RoundedCornerStyle::continuous))});
}

View markdownTextPreviewContent() {
    // Shared by the samples that follow the page's appearance. The immersive sample sets a fixed
    // dark grey and white ink instead, and so looks the same in light and dark.
    const Color card = VurizColor::lightFFFFFFDark21252C().color();
    // Between them the samples use bold, italic, bold italic and strikethrough, next to accented
    // and Korean letters. The last two are controls: text without markers, and markers without a
    // partner, which should stay visible as typed.
    const std::vector<MarkdownPreviewCard> cards{
        {"Correction Explanation (Chat Mode)",
         "You should use **rester** here, not ~~être~~. The verb *rester* means ***to stay***.", card,
         TextExt::ForegroundColor::primary()},
        {"Correction Explanation (Immersive)",
         "Use **rester** instead of ~~être~~ when talking about *staying* somewhere. Remember: ***rester = to stay***.",
         Color(0.15, 0.15, 0.15), TextExt::ForegroundColor::custom(Color::white())},
        {"Hint (Chat Mode)",
         "Try saying **annyeonghaseyo** — it's the *formal* way to greet. Don't use ~~anyong~~ in ***formal*** settings.",
         card, TextExt::ForegroundColor::primary()},
        {"QnA Task",
         "Describe what you did **last weekend** using *past tense*. Avoid ~~present tense~~ — use ***했어요*** for "
         "completed actions.",
         card, TextExt::ForegroundColor::primary()},
        {"No markdown (should look normal)", "Plain text without any markers", card,
         TextExt::ForegroundColor::primary()},
        {"Edge cases (unmatched markers)", "A lone ** and a single * and unmatched ~~ should render as-is", card,
         TextExt::ForegroundColor::primary()},
    };
    // Cards appear in the order of the list above. The vector is moved into the stack below and is
    // not used afterwards.
    std::vector<View> column;
    for (const auto& c : cards) column.push_back(markdownPreviewCard(c));
    return ScrollView(VStack(VStackOptions{HorizontalAlignment::leading, 24}, std::move(column)).padding(16),
                      Axis::vertical, ScrollIndicators::visible);
}

// Gives registration the page's view, title and section through static members.
struct MarkdownText_Previews {
    static View makeView() { return AnyView(markdownTextPreviewContent()); }
    static std::string previewName() { return "Markdown Text"; }
    static std::string sectionName() { return "VurizUI"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::MarkdownTextDebugPreview() {
    // The identifier has an ending that the struct's name lacks, so it cannot be worked out from
    // the type and has to be kept as written.
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::MarkdownText_Previews>(
        "MarkdownText_Previews_DebugScreenPreview");
}
