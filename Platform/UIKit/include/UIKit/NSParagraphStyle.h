// The values UIKit text views read from attributed text beside fonts and colours: the paragraph
// style (under `NSAttributedStringKey::paragraphStyle`), the line style of underlines and
// strikethroughs (`underlineStyle`, `strikethroughStyle`) and inline images (`attachment`).
//
// Plain values. A paragraph style's alignment, line-break mode and line spacing apply to the whole
// text a view draws, taken from its first character, as the text's first paragraph decides them.
//   text.addAttribute(std::string(Foundation::NSAttributedStringKey::underlineStyle),
//                     UIKit::NSUnderlineStyle::single, range);
#pragma once

#include <optional>

#include "CoreGraphics/CGGeometry.h"
#include "Foundation/NSAttributedString.h"
#include "UIKit/UIImage.h"
#include "UIKit/UILabel.h"

namespace UIKit {

struct NSParagraphStyle {
    // Extra space between the lines of a paragraph, in points.
    double lineSpacing = 0;
    NSTextAlignment alignment = NSTextAlignment::natural;
    NSLineBreakMode lineBreakMode = NSLineBreakMode::byWordWrapping;
    friend bool operator==(const NSParagraphStyle&, const NSParagraphStyle&) = default;
};

// The line of an underline or strikethrough. Raw values as the platform numbers them.
enum class NSUnderlineStyle {
    none = 0,    // no line
    single = 1,  // one thin line
    thick = 2,   // one thick line
};

// An inline image of attributed text, drawn in place of its character.
struct NSTextAttachment {
    UIImage image;
    std::optional<CoreGraphics::CGRect> bounds;  // none: the image's own size, on the baseline
};

// Returns the paragraph style of `text` at its first character, none when it has none.
inline const NSParagraphStyle* firstParagraphStyle(const Foundation::NSAttributedString& text) {
    return text.length() > 0 ? text.attribute<NSParagraphStyle>(Foundation::NSAttributedStringKey::paragraphStyle, 0)
                             : nullptr;
}

// Returns the height the line spacing of `text`'s paragraph style adds between `lineCount` lines.
inline double extraLineSpacingHeight(const Foundation::NSAttributedString& text, int lineCount) {
    const NSParagraphStyle* style = firstParagraphStyle(text);
    return style && style->lineSpacing > 0 && lineCount > 1 ? style->lineSpacing * (lineCount - 1) : 0;
}

}  // namespace UIKit
