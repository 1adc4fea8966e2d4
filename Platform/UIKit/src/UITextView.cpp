/*
 * Keeps the text in text_ and, if it was set with attributes, also in attributedText_. The setters
 * change it silently, while the simulated edits go through userDidChangeText(), which drops the
 * attributes and posts the change notification. Measuring works on text_, with the attributed copy
 * adding only line spacing.
 */
#include "UIKit/UITextView.h"

#include <algorithm>
#include <cmath>

#include "UIKit/NSParagraphStyle.h"

namespace UIKit {

const Foundation::Notification::Name UITextViewTextDidChangeNotification{"UITextViewTextDidChangeNotification"};

void UITextView::setText(std::string text) {
    text_ = std::move(text);
    attributedText_.reset();
}

void UITextView::setAttributedText(std::optional<Foundation::NSAttributedString> text) {
    attributedText_ = std::move(text);
    // Mirrors the attributed string, so measuring, editing and describing can read text_ alone.
    text_ = attributedText_ ? attributedText_->string() : std::string();
}

CGRect UITextView::textFrame() const {
    CGRect inner = inset(bounds(), inset_);
    inner.size.width = std::max(0.0, inner.size.width);
    inner.size.height = std::max(0.0, inner.size.height);
    // The padding is held to half the width so the frame cannot turn inside out: a width of 6 with
    // padding 5 loses 3 on each side and ends at 0.
    return inner.insetBy(std::min(padding_, inner.size.width / 2), 0);
}

// Takes off the insets but, unlike textFrame(), not the padding.
CGSize UITextView::textContainerSize() const {
    const CGRect b = bounds();
    return {std::max(0.0, b.size.width - inset_.left - inset_.right),
            std::max(0.0, b.size.height - inset_.top - inset_.bottom)};
}

void UITextView::userDidChangeText(std::string text) {
    // Keeps the view alive during the post, as an observer may release the last other reference.
    auto keep = shared_from_this();
    text_ = std::move(text);
    attributedText_.reset();
    Foundation::NotificationCenter::defaultCenter().post(UITextViewTextDidChangeNotification, keep);
}

void UITextView::simulateTyping(const std::string& text) { userDidChangeText(text_ + text); }

void UITextView::simulateDeleteBackward() {
    std::string text = text_;
    if (!text.empty()) {
        // Steps back over UTF-8 continuation bytes to the start of the last code point, so no
        // partial character remains. For an "a" and a two-byte letter, the end moves from 2 to 1
        // and "a" is left.
        std::size_t end = text.size() - 1;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        text.erase(end);
    }
    userDidChangeText(std::move(text));
}

void UITextView::simulateReplaceAll(const std::string& text) { userDidChangeText(text); }

bool UITextView::simulateLinkInteraction(std::size_t index, UITextItemInteraction interaction) {
    if (!selectable_ || !attributedText_ || index >= attributedText_->length()) return false;
    Foundation::NSRange range;
    // Also fills in the range over which these attributes hold, which the delegate receives.
    const auto& attributes = attributedText_->attributes(index, &range);
    const auto link = attributes.find(Foundation::NSAttributedStringKey::link);
    if (link == attributes.end()) return false;
    std::optional<Foundation::URL> url;
    // A link may be stored as a string or as a URL; a value of another type leaves no URL and the
    // interaction is refused.
    if (const auto* text = std::any_cast<std::string>(&link->second)) {
        url = Foundation::URL::fromString(*text);
    } else if (const auto* value = std::any_cast<Foundation::URL>(&link->second)) {
        url = *value;
    }
    if (!url) return false;
    const auto delegate = delegate_.lock();
    // Without a delegate the interaction is allowed.
    return !delegate || delegate->textViewShouldInteractWithURL(*this, *url, range, interaction);
}

CGSize UITextView::sizeThatFits(CGSize size) const {
    // The padding counts on both sides: 200 wide with no insets and padding 5 leaves 190 for the
    // text.
    const double width = std::max(0.0, size.width - inset_.left - inset_.right - 2 * padding_);
    const auto measured = sizing_->size({.text = text_, .font = font_, .maxWidth = width});
    // Empty text still takes up one line.
    double lines = text_.empty() ? font_.lineHeight() : measured.size.height;
    // Attributed text keeps its paragraph's line spacing between the lines.
    if (attributedText_ && !text_.empty()) lines += extraLineSpacingHeight(*attributedText_, measured.lineCount);
    // The width is returned as given; only the height is fitted, rounded up so that 49.4 becomes
    // 50.
    return {size.width, std::ceil(lines + inset_.top + inset_.bottom)};
}

CGSize UITextView::contentSize() const { return sizeThatFits(frame().size); }

void UITextView::describeState(std::string& out) const {
    UIView::describeState(out);
    out += "; text = '" + text_ + "'";
    if (!editable_) out += "; editable = NO";
}

}  // namespace UIKit
