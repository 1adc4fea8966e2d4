// Fuzzes the lesson-text paths that take a server's text and ranges as they come: the lesson HTML
// import on raw bytes (invalid UTF-8 included), the bold-tag text, highlight ranges and tag-style
// ranges. Input: one byte n, then n ranges of four bytes (16-bit location and length, big-endian;
// at most eight), then the text. Every path must keep to its text, return text (never throw) and
// leave no custom tag behind where it removes them.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "DeclarativeUI/Color.h"
#include "FuzzSupport.hpp"
#include "Foundation/NSRange.h"
#include "Foundation/Unicode.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"
#include "VurizEnvironment/VurizMainAppValues.hpp"
#include "VurizFoundation/TextMarkup.h"
#include "VurizUI/Text/LessonTextStyling.h"
#include "VurizUI/Text/TextWithBoldTagsView.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Failures are reported through the logger, which reads the build's flags: a debug build's.
    static const bool registered = VurizEnvironment::registerMainAppValuesProvider(
        [] { return VurizEnvironment::VurizMainAppValues{.isDev = true, .isDebug = true}; });
    (void)registered;
    if (size == 0) return 0;
    const std::size_t count = std::min<std::size_t>({data[0], 8, (size - 1) / 4});
    std::vector<Foundation::NSRange> ranges;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* r = data + 1 + 4 * i;
        ranges.push_back({static_cast<std::size_t>(r[0] << 8 | r[1]), static_cast<std::size_t>(r[2] << 8 | r[3])});
    }
    const std::size_t start = 1 + 4 * count;
    const std::string text(reinterpret_cast<const char*>(data) + start, size - start);
    namespace Lesson = VurizUI::LessonTextStyling;
    const UIKit::UIColor ink = UIKit::UIColor::black();
    const UIKit::UIFont font = UIKit::UIFont::systemFont(17);

    const auto lesson = Lesson::highlightedAttributedString(text, ink, font);
    if (!Foundation::Unicode::isValidUTF8(lesson.characters())) VurizFuzz::fail("the lesson text is not UTF-8", text);

    std::vector<std::pair<Lesson::TagStyle, Foundation::NSRange>> marks;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        marks.emplace_back(i % 2 ? Lesson::TagStyle::fullHighlight : Lesson::TagStyle::strikethrough, ranges[i]);
    }
    if (Lesson::applyingTagStyles(marks, lesson).characters() != lesson.characters()) {
        VurizFuzz::fail("tag styles changed the characters", text);
    }
    const auto highlighted = Lesson::drawHighlightRanges(text, ranges, ink, font);
    (void)highlighted.runs();

    const std::string untagged = Lesson::removingCustomTags(text);
    for (const char* tag : {"<pr>", "</pr>", "<wc>", "</wc>"}) {
        if (untagged.find(tag) != std::string::npos) VurizFuzz::fail("a custom tag is left", text);
    }

    const auto bold = VurizFoundation::StringExt::boldTaggedAttributedString(text, UIKit::UIFont::boldSystemFont(17));
    if (bold.length() > Foundation::NSAttributedString(text).length()) VurizFuzz::fail("bold tags added text", text);
    const auto view = VurizUI::TextWithBoldTagsView::attributedText(text, DeclarativeUI::Color::black());
    if (view.length() != bold.length()) VurizFuzz::fail("the bold-tag view lost text", text);
    return 0;
}
