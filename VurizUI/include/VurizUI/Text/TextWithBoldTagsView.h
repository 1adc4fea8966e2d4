// TextWithBoldTagsView: a text whose "<b>…</b>" spans are drawn bold, markers removed. A present,
// non-empty `htmlText` is always shown that way, in the 17-point regular font with the tagged spans in
// 17-point semibold (a "<b>" with no "</b>" after it on its line stays as written); otherwise
// `fallbackText` is shown verbatim in the caller's font and weight. Both paths use
// `foregroundColor` and wrap lines by `multilineTextAlignment`. Stateless; main thread only.
//   TextWithBoldTagsView(hint, "Try again", Font::body(), Font::Weight::regular, ink, TextAlignment::center)
#pragma once

#include <optional>
#include <string>

#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/Environment.h"
#include "DeclarativeUI/Font.h"
#include "DeclarativeUI/View.h"
#include "Foundation/NSAttributedString.h"

namespace VurizUI {

struct TextWithBoldTagsView {
    std::optional<std::string> htmlText;
    std::string fallbackText;
    DeclarativeUI::Font font;
    DeclarativeUI::Font::Weight fontWeight = DeclarativeUI::Font::Weight::regular;
    DeclarativeUI::Color foregroundColor;
    DeclarativeUI::TextAlignment multilineTextAlignment = DeclarativeUI::TextAlignment::leading;

    TextWithBoldTagsView(std::optional<std::string> htmlText, std::string fallbackText, DeclarativeUI::Font font,
                         DeclarativeUI::Font::Weight fontWeight, DeclarativeUI::Color foregroundColor,
                         DeclarativeUI::TextAlignment multilineTextAlignment);

    // Returns the tagged text as drawn: every run has a UIKit font (17-point semibold inside the tags,
    // 17-point regular elsewhere) and the foreground colour's UIKit colour.
    static Foundation::NSMutableAttributedString attributedText(const std::string& htmlText,
                                                                const DeclarativeUI::Color& foregroundColor);

    DeclarativeUI::View body() const;
};

}  // namespace VurizUI
