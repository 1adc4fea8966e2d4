// Fuzzes the kit's readers of marked-up text from servers and translations: the annotation markup,
// inline markdown and the lesson tags read as HTML. Each must keep its ranges inside its text, never
// lose the characters that are not markup, and never crash.
#include "FuzzSupport.hpp"
#include "Foundation/Unicode.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/Text/AnnotationMarkup.h"
#include "VurizUI/Text/LessonTextStyling.h"
#include "VurizUI/Text/MarkdownText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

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

    const auto lesson =
        VurizUI::LessonTextStyling::highlightedAttributedString(text, UIKit::UIColor::black(), UIKit::UIFont::systemFont(17));
    (void)VurizUI::LessonTextStyling::removingCustomTags(text);
    (void)lesson.runs();
    return 0;
}
