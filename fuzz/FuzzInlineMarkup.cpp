// Fuzzes the kit's readers of marked-up text from servers and translations: the annotation markup,
// inline markdown and the lesson tags read as HTML. Each must keep its ranges inside its text, never
// lose the characters that are not markup, and never crash. An input "dots <diameter> <pitch>
// <width>" also draws a dotted underline of those numbers, whose dot count must stay bounded.
#include "FuzzSupport.hpp"
#include "Foundation/Unicode.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/Text/AnnotationMarkup.h"
#include "VurizUI/Text/LessonTextStyling.h"
#include "VurizUI/Text/MarkdownText.h"
#include "VurizUI/Text/StyledLine.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    if (input.starts_with("dots ")) {
        char* end = nullptr;
        const double diameter = std::strtod(input.c_str() + 5, &end);
        const double pitch = std::strtod(end, &end);
        const double width = std::strtod(end, &end);
        const auto path = VurizUI::DotRow(diameter, pitch).path(CoreGraphics::CGRect(0, 0, width, 2));
        // Each dot is one ellipse: a move, four curves and a close.
        if (path.elements().size() > 6 * static_cast<std::size_t>(VurizUI::DotRow::maximumDotCount)) {
            VurizFuzz::fail("a dotted underline has too many dots", input);
        }
    }

    const auto annotated = VurizUI::StringExt::parseAnnotations(input);
    const std::size_t length = Foundation::Unicode::utf16Length(annotated.string);
    for (const auto& annotation : annotated.annotations) {
        if (annotation.range.location + annotation.range.length > length) {
            VurizFuzz::fail("an annotation leaves the cleaned text", input);
        }
    }
    const VurizUI::StringExt::AnnotationAttributes custom{{"k", {}}};
    (void)annotated.attributedString(12.0, &custom);

    const std::string text = Foundation::Unicode::repairingUTF8(input);
    const VurizUI::MarkdownText markdown(text, VurizDesignTokens::VurizTextStyle::regular17(),
                                         VurizUI::TextExt::ForegroundColor::primary());
    const auto styled = markdown.styledText();
    if (styled.characters() != VurizUI::StringExt::strippingMarkdown(text)) {
        VurizFuzz::fail("the styled markdown and its plain text differ", input);
    }

    const auto lesson = VurizUI::LessonTextStyling::highlightedAttributedString(text, UIKit::UIColor::black(),
                                                                                UIKit::UIFont::systemFont(17));
    (void)VurizUI::LessonTextStyling::removingCustomTags(text);
    (void)lesson.runs();
    return 0;
}
