/*
 * Holds a label's plain or attributed text and measures the room it needs. Both setters keep the
 * two forms in step and then report a size change. The two size queries turn their width limit
 * into a rectangle of unlimited height and pass it to textRect, which asks the shared sizing
 * object for the plain text's size and corrects it for line spacing and attachments.
 */
#include "UIKit/UILabel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "UIKit/NSParagraphStyle.h"

namespace UIKit {

void UILabel::setText(std::optional<std::string> text) {
    text_ = std::move(text);
    // Left in place, the old attributed string would still decide the font, the colour and the
    // measured size.
    attributedText_.reset();
    sizeChanged();
}

void UILabel::setAttributedText(std::optional<Foundation::NSAttributedString> text) {
    attributedText_ = std::move(text);
    // Measuring and describeState read only text_, so it has to mirror the attributed string's
    // characters.
    text_ = attributedText_ ? std::optional<std::string>(attributedText_->string()) : std::nullopt;
    sizeChanged();
}

void UILabel::sizeChanged() {
    invalidateIntrinsicContentSize();
    // The size owner, when set, bases its own intrinsic size on this label, so it has to be
    // invalidated as well.
    if (sizeOwner_) sizeOwner_->invalidateIntrinsicContentSize();
}

UIFont UILabel::effectiveFont() const {
    if (attributedText_ && attributedText_->length() > 0) {
        // The attribute at index 0 stands for the whole string; the length check above keeps that
        // index valid.
        if (const auto* f = attributedText_->attribute<UIFont>(Foundation::NSAttributedStringKey::font, 0)) return *f;
    }
    return font_;
}

UIColor UILabel::effectiveTextColor() const {
    if (attributedText_ && attributedText_->length() > 0) {
        if (const auto* c =
                attributedText_->attribute<UIColor>(Foundation::NSAttributedStringKey::foregroundColor, 0)) {
            return *c;
        }
    }
    return textColor_;
}

CGRect UILabel::textRect(const CGRect& bounds, int lines) const {
    if (!text_ || text_->empty()) return {bounds.origin, {0, 0}};
    // A single line is measured at its natural width and cut to the bounds at the end; an infinite
    // width means no limit. Zero lines also wraps, but without a maximum line count.
    const bool wraps = lines != 1 && std::isfinite(bounds.size.width);
    const auto result = sizing_->size({.text = *text_,
                                       .font = effectiveFont(),
                                       .maxWidth = wraps ? std::optional<double>(bounds.size.width) : std::nullopt,
                                       .maxLines = lines > 0 ? std::optional<int>(lines) : std::nullopt});
    CGSize size = result.size;
    // Attributed text keeps its paragraph's line spacing between the lines.
    if (attributedText_) size.height += extraLineSpacingHeight(*attributedText_, result.lineCount);
    // On one line an attachment takes its image's room, not its placeholder character's, and a tall
    // one raises the line.
    if (attributedText_ && result.lineCount <= 1) {
        const UIFont font = effectiveFont();
        std::optional<double> placeholderWidth;
        const std::u16string_view units = attributedText_->utf16();
        for (const auto& run : attributedText_->runs()) {
            const auto found = run.attributes.find(Foundation::NSAttributedStringKey::attachment);
            const auto* attachment =
                found == run.attributes.end() ? nullptr : std::any_cast<NSTextAttachment>(&found->second);
            if (!attachment) continue;
            const CGRect box = attachment->bounds.value_or(CGRect{{0, 0}, attachment->image.size()});
            for (std::size_t i = run.range.location; i < run.range.location + run.range.length; ++i) {
                if (units[i] != u'\uFFFC') continue;
                // Measured at the first attachment character and reused for later ones, so text
                // without attachments costs no second measurement.
                if (!placeholderWidth)
                    placeholderWidth = sizing_->size({.text = "\xEF\xBF\xBC", .font = font}).size.width;
                // The measured width already contains the placeholder, so only the difference is
                // added: 40 wide with a 12 wide placeholder and a 20 wide image becomes 48.
                size.width += std::max(0.0, box.origin.x + box.size.width) - *placeholderWidth;
                // A box at y -4 and 30 high, with descender -5 and leading 0, needs 31; a shorter
                // box leaves the line height alone.
                size.height = std::max(size.height, box.origin.y + box.size.height - font.descender() + font.leading());
            }
        }
    }
    size.width = std::min(size.width, bounds.size.width);
    size.height = std::min(size.height, bounds.size.height);
    return {bounds.origin, {std::ceil(size.width), std::ceil(size.height)}};
}

CGSize UILabel::sizeThatFits(CGSize size) const {
    // A width of zero or less means unconstrained, not a label with no room.
    const double width = size.width > 0 ? size.width : std::numeric_limits<double>::infinity();
    return textRect(CGRect(0, 0, width, std::numeric_limits<double>::infinity()), numberOfLines_).size;
}

CGSize UILabel::intrinsicContentSize() const {
    const double width =
        preferredMaxLayoutWidth_ > 0 ? preferredMaxLayoutWidth_ : std::numeric_limits<double>::infinity();
    return textRect(CGRect(0, 0, width, std::numeric_limits<double>::infinity()), numberOfLines_).size;
}

void UILabel::describeState(std::string& out) const {
    UIView::describeState(out);
    if (text_) out += "; text = '" + *text_ + "'";
    if (numberOfLines_ != 1) out += "; numberOfLines = " + std::to_string(numberOfLines_);
}

}  // namespace UIKit
