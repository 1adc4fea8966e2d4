/*
 * Builds mutable attributed strings from plain text, other attributed strings and images, and
 * looks up a few named colours. Both make functions turn their optional settings into attributes
 * through one helper, which leaves out what isn't set. The input strings are not changed; the
 * results are new ones.
 */
#include "VurizUI/UIKitExtensions/AttributedTextExt.h"

#include "VurizUI/AssetCatalog.h"

namespace VurizUI {

namespace {

Foundation::NSAttributes attributedTextAttributes(const TextAttributes& a) {
    Foundation::NSAttributes out;
    if (a.font) out[std::string(Foundation::NSAttributedStringKey::font)] = *a.font;
    if (a.color) out[std::string(Foundation::NSAttributedStringKey::foregroundColor)] = *a.color;
    // Alignment and line break mode are written only together with a line spacing. A spacing of 4
    // with nothing else gives left alignment and truncation at the tail.
    if (a.lineSpacing) {
        out[std::string(Foundation::NSAttributedStringKey::paragraphStyle)] =
            ParagraphStyle{*a.lineSpacing, a.alignment.value_or(UIKit::NSTextAlignment::left),
                           a.lineBreakMode.value_or(UIKit::NSLineBreakMode::byTruncatingTail)};
    }
    return out;
}

}  // namespace

namespace NSAttributedStringExt {

Foundation::NSMutableAttributedString make(std::string_view string, const TextAttributes& attributes) {
    return Foundation::NSMutableAttributedString(string, attributedTextAttributes(attributes));
}

// Lays the attributes over the whole copy: a given one replaces the old value, and the others stay
// as they were in the string.
Foundation::NSMutableAttributedString make(const Foundation::NSAttributedString& string,
                                           const TextAttributes& attributes) {
    Foundation::NSMutableAttributedString copy(string);
    const Foundation::NSRange whole{0, copy.length()};
    // An empty string has no characters to carry attributes, so it is returned as it is.
    if (whole.length == 0) return copy;
    for (auto& [name, value] : attributedTextAttributes(attributes)) copy.addAttribute(name, value, whole);
    return copy;
}

// Separators go only between parts: three parts get two of them, one part gets none, and an empty
// list gives an empty string.
Foundation::NSMutableAttributedString joined(const std::vector<Foundation::NSAttributedString>& parts,
                                             std::string_view separator) {
    Foundation::NSMutableAttributedString result;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Replacing an empty range at the end appends. The separator is made without attributes,
        // so it doesn't take on the style of its neighbours through its own string.
        if (i > 0) result.replaceCharacters({result.length(), 0}, Foundation::NSAttributedString(separator));
        result.replaceCharacters({result.length(), 0}, parts[i]);
    }
    return result;
}

Foundation::NSMutableAttributedString withImage(const UIKit::UIImage& image,
                                                std::optional<CoreGraphics::CGRect> bounds) {
    Foundation::NSAttributes attributes;
    attributes[std::string(kTextAttachmentAttribute)] = TextAttachment{image, bounds};
    // The object replacement character stands for the attachment in the text.
    return Foundation::NSMutableAttributedString("\xEF\xBF\xBC", std::move(attributes));
}

}  // namespace NSAttributedStringExt

namespace UIColorExt {

// The names are plain strings, so the compiler doesn't catch one that is misspelt.
UIKit::UIColor customLightGray() { return kitColorNamed("custom-light-gray"); }
UIKit::UIColor invertedLabel() { return kitColorNamed("inverted-label"); }
UIKit::UIColor debugLabelBackground() { return kitColorNamed("debug-label-background"); }
UIKit::UIColor alertControllerItemSelection() { return kitColorNamed("alert-controller-item-selection"); }

}  // namespace UIColorExt

}  // namespace VurizUI
