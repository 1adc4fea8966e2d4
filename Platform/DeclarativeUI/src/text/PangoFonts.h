// Pango helpers shared by the measurer and the renderer (private): font descriptions for our fonts
// and layouts configured from a measure request. The font map prefers Inter, then Noto.
#pragma once

#include <pango/pangocairo.h>

#include <string>
#include <string_view>

#include "DeclarativeUI/TextMeasurer.h"

namespace DeclarativeUI::detail {

// Returns a new pango context on the shared font map (1 point = 1 device unit). Unref when done.
PangoContext* newPangoContext();
// Sets the resolution and font options every context of ours uses, and the interface language.
void configureContext(PangoContext* context);
// Returns the language pango shapes a text written in `language` in (BCP 47; empty: the interface
// language; none, "und", when that is unset too): the language's OpenType language system, so that
// every run of the text takes the language's glyph forms. One value per language for the process's life.
PangoLanguage* shapingLanguage(std::string_view language);
// Returns the size a font description of ours holds for a size in points: whole pango units (1/1024 point),
// the rest dropped. Sizes with the same units are one font to pango.
int pangoSizeUnits(double pointSize);
// Returns a font description for a font (family with fallbacks, weight, style, absolute size).
PangoFontDescription* newFontDescription(const UIKit::UIFont& font, bool italic);
// Returns the family of the font that draws the first character of `text` in `font` (for tests).
std::string fontFamilyFor(const UIKit::UIFont& font, std::string_view text);
// Marks each word of `text` that holds Korean letters as one word in `attributes`: Korean breaks lines
// between words, at spaces, never between the syllables of a word unless the word alone is wider than
// the line. Returns whether it marked any.
bool keepKoreanWordsWhole(PangoAttrList* attributes, std::string_view text);
// Returns a layout for the request: text, font, tracking, wrapping and line limit applied, and the
// request's language as the layout's own (an attribute over the whole text, which pango itemizes it in).
PangoLayout* newPangoLayout(PangoContext* context, const TextMeasureRequest& request);
// As newPangoLayout, holding no more of a long text than fills the request's lines at its width (all of
// it without a line limit or a width); what the lines show, and whether the text is cut, are those of the
// whole text.
PangoLayout* newBoundedPangoLayout(PangoContext* context, const TextMeasureRequest& request);
// Returns the direction of the first strongly directional character of `text` (a letter, or a
// directional embedding or override), as pango itemizes it; neutral when it has none.
PangoDirection baseDirection(std::string_view text);
// Gives `layout` (made on `context`) the text's natural writing direction: that of its first strong
// character, left to right for a text with none (numbers, dates). The view's direction decides only which
// side is leading; returns the pango alignment of that side, which pango keeps as given for such a layout.
PangoAlignment setNaturalDirection(PangoContext* context, PangoLayout* layout, std::string_view text, bool rightToLeft);

}  // namespace DeclarativeUI::detail
