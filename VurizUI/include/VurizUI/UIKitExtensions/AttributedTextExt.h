// Attributed strings from plain parameters, and the kit's four named colours.
//
// A paragraph style is added only when a line spacing is given (with the given alignment, else left,
// and line-break mode, else truncating the tail); font and colour are set when given. Main-thread only.
//   auto text = NSAttributedStringExt::make("Hello", font, colour, 4.0);
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CoreGraphics/CGGeometry.h"
#include "Foundation/NSAttributedString.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"
#include "UIKit/UIImage.h"
#include "UIKit/NSParagraphStyle.h"
#include "UIKit/UILabel.h"

namespace VurizUI {

// The paragraph style the attributed-text helpers add under the paragraph-style attribute.
using ParagraphStyle = UIKit::NSParagraphStyle;

// An inline image of attributed text, under the attachment attribute.
using TextAttachment = UIKit::NSTextAttachment;

// The attribute that holds a `TextAttachment`.
inline constexpr std::string_view kTextAttachmentAttribute = Foundation::NSAttributedStringKey::attachment;

struct TextAttributes {
    std::optional<UIKit::UIFont> font;
    std::optional<UIKit::UIColor> color;
    std::optional<double> lineSpacing;
    std::optional<UIKit::NSTextAlignment> alignment;
    std::optional<UIKit::NSLineBreakMode> lineBreakMode;
};

namespace NSAttributedStringExt {
// Returns `string` with the attributes.
Foundation::NSMutableAttributedString make(std::string_view string, const TextAttributes& attributes);
// Returns a copy of `string` with the attributes set over all of it (others kept).
Foundation::NSMutableAttributedString make(const Foundation::NSAttributedString& string,
                                           const TextAttributes& attributes);
// Returns the parts joined by `separator`, which carries no attributes.
Foundation::NSMutableAttributedString joined(const std::vector<Foundation::NSAttributedString>& parts,
                                             std::string_view separator);
// Returns one attachment character holding `image`.
Foundation::NSMutableAttributedString withImage(const UIKit::UIImage& image,
                                                std::optional<CoreGraphics::CGRect> bounds = std::nullopt);
}  // namespace NSAttributedStringExt

namespace UIColorExt {
// The kit's named colours ("custom-light-gray", "inverted-label", "debug-label-background",
// "alert-controller-item-selection"); a build without them stops.
UIKit::UIColor customLightGray();
UIKit::UIColor invertedLabel();
UIKit::UIColor debugLabelBackground();
UIKit::UIColor alertControllerItemSelection();
}  // namespace UIColorExt

}  // namespace VurizUI
