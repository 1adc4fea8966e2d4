/*
 * Draws a string whose tagged parts stand out in bold, or a plain fallback string when there is no
 * tagged one. The tagged string is first built as a UIKit attributed string with a font and a
 * colour throughout, then copied run by run into a declarative one with each run's font
 * translated. The caller's font and weight style the fallback alone; colour and alignment apply to
 * both.
 */
#include "VurizUI/Text/TextWithBoldTagsView.h"

#include "DeclarativeUI/Text.h"
#include "Foundation/AttributedString.h"
#include "Foundation/Unicode.h"
#include "UIKit/UIFont.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizFoundation/TextMarkup.h"
#include "VurizUI/ColorExt.h"
#include "VurizUI/Text/TextStyle.h"
#include "VurizUI/Text/UIFontExt.h"

namespace VurizUI {

using namespace DeclarativeUI;

TextWithBoldTagsView::TextWithBoldTagsView(std::optional<std::string> htmlText, std::string fallbackText, Font font,
                                           Font::Weight fontWeight, Color foregroundColor,
                                           TextAlignment multilineTextAlignment)
    : htmlText(std::move(htmlText)),
      fallbackText(std::move(fallbackText)),
      font(std::move(font)),
      fontWeight(fontWeight),
      foregroundColor(std::move(foregroundColor)),
      multilineTextAlignment(multilineTextAlignment) {}

Foundation::NSMutableAttributedString TextWithBoldTagsView::attributedText(const std::string& htmlText,
                                                                           const Color& foregroundColor) {
    const UIKit::UIFont regular = UIFontExt::textStyle(VurizDesignTokens::VurizTextStyle::regular17());
    const UIKit::UIFont bold = UIFontExt::textStyle(VurizDesignTokens::VurizTextStyle::semibold17());
    Foundation::NSMutableAttributedString text = VurizFoundation::StringExt::boldTaggedAttributedString(htmlText, bold);
    const std::string fontKey(Foundation::NSAttributedStringKey::font);
    // The tag parser is handed just the bold font, so a run it left without a font gets the
    // regular one here, and a run that already has a font keeps it.
    for (const auto& run : text.runs()) {
        if (!run.attributes.contains(fontKey)) text.addAttribute(fontKey, regular, run.range);
    }
    text.addAttribute(std::string(Foundation::NSAttributedStringKey::foregroundColor),
                      ColorExt::toUIColor(foregroundColor), Foundation::NSRange{0, text.length()});
    return text;
}

namespace {

// The declarative font of a UIKit system font: its size and the weight of the same name.
Font boldTagsDeclarativeFont(const UIKit::UIFont& font) {
    // Weights are matched by exact equality of their UIKit values. A font that matches none of
    // them keeps its size and gets the system font with no weight given.
    for (auto weight :
         {Font::Weight::ultraLight, Font::Weight::thin, Font::Weight::light, Font::Weight::regular,
          Font::Weight::medium, Font::Weight::semibold, Font::Weight::bold, Font::Weight::heavy, Font::Weight::black}) {
        if (UIFontExt::weight(weight) == font.weight()) return Font::system(font.pointSize(), weight);
    }
    return Font::system(font.pointSize());
}

}  // namespace

View TextWithBoldTagsView::body() const {
    // An empty string counts as missing, so it shows the fallback instead of a blank view.
    if (!htmlText || htmlText->empty()) {
        return Text(fallbackText)
            .font(font)
            .fontWeight(fontWeight)
            .foregroundStyle(foregroundColor)
            .multilineTextAlignment(multilineTextAlignment);
    }
    const auto tagged = attributedText(*htmlText, foregroundColor);
    const std::string fontKey(Foundation::NSAttributedStringKey::font);
    Foundation::AttributedString drawn;
    for (const auto& run : tagged.runs()) {
        const auto* uiFont = tagged.attribute<UIKit::UIFont>(fontKey, run.range.location);
        const Font runFont = uiFont ? boldTagsDeclarativeFont(*uiFont) : Font::system(17);
        // Run ranges count UTF-16 units, so the slice is taken from the UTF-16 text and then
        // converted. The same offsets applied to UTF-8 bytes would cut in the wrong place after
        // the first non-ASCII character. The run's colour is not copied, because one colour is set
        // on the whole Text below.
        drawn.append(Foundation::AttributedString(
            Foundation::Unicode::utf8(tagged.utf16().substr(run.range.location, run.range.length)),
            {{fontKey, runFont}}));
    }
    return Text(drawn)
        .font(TextExt::font(VurizDesignTokens::VurizTextStyle::regular17()))
        .foregroundColor(foregroundColor)
        .multilineTextAlignment(multilineTextAlignment);
}

}  // namespace VurizUI
