// LessonTextStyling: colours for lesson texts that carry the custom tags "pr" (a highlighted part)
// and "wc" (a wildcard part), for given highlight ranges, and strikethrough / background marks.
//
// `highlightedAttributedString` reads the text as HTML through libxml2's HTML parser, after turning
// the two custom tags (exact, lower case) into links whose last path component is
// `customTagLinkPrefix` plus the tag. Other markup is interpreted: "br" breaks the line, paragraphs
// and other blocks stand on lines of their own, unknown elements (an upper-case "PR") leave only
// their text; entities are decoded and white space collapses as HTML prescribes. Only text and
// links are collected, with network access off (nothing is fetched) and the input bounded by
// `lessonHTMLLimit`.
// Nothing fails towards the caller: failures are reported through `Logger::error` with a
// `LessonTextStylingError` (HTML in reports is cut to 1 KB) and the text comes back unstyled.
// Ranges are UTF-16 ranges. Main queue only.
//   auto text = LessonTextStyling::highlightedAttributedString("I <pr>am</pr> here", ink, font);
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Foundation/AttributedString.h"
#include "Foundation/NSRange.h"
#include "Foundation/RawValue.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"

namespace VurizUI::LessonTextStyling {

// The custom tags of lesson texts.
enum class CustomHtmlTag {
    highlight,  // "pr": shown in the highlight blue
    wildcard,   // "wc": shown in the wildcard grey
};
inline constexpr Foundation::RawValueEntry<CustomHtmlTag> customHtmlTagRawValues[] = {{CustomHtmlTag::highlight, "pr"},
                                                                                      {CustomHtmlTag::wildcard, "wc"}};
constexpr std::span<const Foundation::RawValueEntry<CustomHtmlTag>> rawValueTable(CustomHtmlTag) {
    return customHtmlTagRawValues;
}

// The marks `applyingTagStyles` puts on a range.
enum class TagStyle {
    fullHighlight,  // a background in the full-highlight colour
    strikethrough,  // a thick strikethrough, text and line in the strikethrough colour
};

// The start of the link target a custom tag becomes.
inline constexpr std::string_view customTagLinkPrefix = "custom-html-tag-link-";
// The most bytes of HTML a failure report carries.
inline constexpr std::size_t reportedHTMLLimit = 1024;
// The most bytes of HTML the importer reads; a longer lesson text is reported and shown unstyled.
inline constexpr std::size_t lessonHTMLLimit = 64 * 1024;

// Returns the text read as HTML with `color` and `font` throughout, highlight parts in the
// highlight colour and wildcard parts in the wildcard colour (both keep their link). On failure:
// the text unchanged, without attributes.
Foundation::AttributedString highlightedAttributedString(std::string_view text, const UIKit::UIColor& color,
                                                         const UIKit::UIFont& font);

// Returns the text in `color` and `font` with each valid range (length > 0, inside the text) in the
// highlight colour; each invalid one is reported once and skipped.
Foundation::AttributedString drawHighlightRanges(std::string_view text,
                                                 const std::vector<Foundation::NSRange>& highlightRanges,
                                                 const UIKit::UIColor& color, const UIKit::UIFont& font);

// Returns `text` with each pair's mark on its range (invalid ranges skipped silently); an empty list
// returns `text` untouched. Struck runs also carry the declarative strikethrough (TextAttributeKeys.h).
Foundation::AttributedString applyingTagStyles(const std::vector<std::pair<TagStyle, Foundation::NSRange>>& tagStyles,
                                               const Foundation::AttributedString& text);

// Returns the text without the custom tags' opening and closing tags; what they enclose stays. No
// custom tag is left, not even one that removing another brings together ("<<pr>pr>" gives "").
std::string removingCustomTags(std::string_view text);

// Returns the UIKit colour of a tag style.
UIKit::UIColor color(TagStyle style);

// Returns `html` cut to at most `reportedHTMLLimit` bytes on a character boundary, with "…" added
// when something was cut.
std::string reportedHTML(std::string_view html);

}  // namespace VurizUI::LessonTextStyling
