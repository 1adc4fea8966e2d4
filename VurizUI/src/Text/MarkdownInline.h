// The inline markdown reader behind MarkdownText: CommonMark with double-tilde strikethrough
// (cmark-gfm), limited to inline syntax and keeping the text's white space as written.
//
// Block syntax (headings, lists, quotes, fences, rules, reference definitions) is never read: the
// characters that would start it are escaped line by line before parsing, leading and trailing
// white space of lines and blank lines are kept aside and put back, and line breaks stay as
// written. Links and images keep only their text. Returns none for text that is not valid UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VurizUI/Text/TextAttributeKeys.h"

namespace VurizUI::detail {

struct MarkdownRun {
    std::string text;
    InlinePresentationIntent intent;
    friend bool operator==(const MarkdownRun&, const MarkdownRun&) = default;
};

std::optional<std::vector<MarkdownRun>> parseInlineMarkdown(std::string_view content);

}  // namespace VurizUI::detail
