/*
 * Shows a label inside a text view while its text is empty. Views come from make, which constructs
 * the object and then runs setUp, because the observer needs shared_from_this and that can't be
 * used in a constructor. Text set in code and change notifications both lead to textDidChange,
 * which hides or shows the label. The overriding setters pass font and alignment on to the label,
 * and a change of the container insets rebuilds its constraints.
 */
#include "VurizUI/UIKitControls/PlaceholderTextView.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "Foundation/NotificationCenter.h"

namespace VurizUI {

namespace {

// Writes a number as a visual format reads it, in the shortest form that reads back the same and
// always with a fraction ("5.0", "13.5").
std::string placeholderFormatNumber(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    // The letters catch exponents, inf and nan, so "1e+20" is left as it is, while 5 is first
    // written as "5" and becomes "5.0".
    if (text.find_first_of(".einf") == std::string::npos) text += ".0";
    return text;
}

}  // namespace

std::shared_ptr<PlaceholderTextView> PlaceholderTextView::makeSetUp(UIKit::CGRect frame) {
    auto view = std::make_shared<PlaceholderTextView>(Passkey{}, frame);
    view->setUp();
    return view;
}

std::shared_ptr<PlaceholderTextView> PlaceholderTextView::make(UIKit::CGRect frame) { return makeSetUp(frame); }

std::shared_ptr<PlaceholderTextView> PlaceholderTextView::make(const UIKit::NSCoder&) { return makeSetUp({}); }

PlaceholderTextView::PlaceholderTextView(Passkey, UIKit::CGRect frame)
    : UIKit::UITextView(frame), placeholderColor_(UIKit::UIColor::placeholderText()) {}

void PlaceholderTextView::setUp() {
    // The weak pointer keeps the registration from holding the view alive. The handler doesn't
    // look at the sender; it only rechecks this view's own text, so a change in another text view
    // has no effect.
    textChangeObservation_ = Foundation::NotificationCenter::defaultCenter().addObserver(
        UIKit::UITextViewTextDidChangeNotification, [weak = std::weak_ptr(std::static_pointer_cast<PlaceholderTextView>(
                                                         shared_from_this()))](const Foundation::Notification&) {
            if (auto self = weak.lock()) self->textDidChange();
        });
    placeholderLabel_->setFont(font());
    placeholderLabel_->setTextColor(placeholderColor_);
    placeholderLabel_->setTextAlignment(textAlignment());
    placeholderLabel_->setText(placeholder_);
    // Zero means no limit on lines, so a long placeholder can wrap.
    placeholderLabel_->setNumberOfLines(0);
    placeholderLabel_->setBackgroundColor(UIKit::UIColor::clear());
    placeholderLabel_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The label has to be a subview before constraints between it and this view are added.
    addSubview(placeholderLabel_);
    updatePlaceholderLabelConstraints();
    textDidChange();
}

void PlaceholderTextView::setPlaceholder(std::string placeholder) {
    placeholder_ = std::move(placeholder);
    placeholderLabel_->setText(placeholder_);
}

void PlaceholderTextView::setPlaceholderColor(UIKit::UIColor color) {
    placeholderColor_ = std::move(color);
    placeholderLabel_->setTextColor(placeholderColor_);
}

// A font given here cuts the placeholder loose from the text's font; nullopt makes it follow that
// font again, also through later setFont calls.
void PlaceholderTextView::setPlaceholderFont(std::optional<UIKit::UIFont> font) {
    placeholderFont_ = std::move(font);
    placeholderLabel_->setFont(placeholderFont_.value_or(this->font()));
}

void PlaceholderTextView::setCenterTextVertically(bool center) {
    centerTextVertically_ = center;
    layoutIfNeeded();
}

void PlaceholderTextView::setFont(UIKit::UIFont font) {
    UIKit::UITextView::setFont(std::move(font));
    if (!placeholderFont_) placeholderLabel_->setFont(this->font());
}

void PlaceholderTextView::setTextAlignment(UIKit::NSTextAlignment alignment) {
    UIKit::UITextView::setTextAlignment(alignment);
    placeholderLabel_->setTextAlignment(textAlignment());
}

// Updates the label directly, since UIKit sends the change notification for the user's edits and
// not for text set in code.
void PlaceholderTextView::setText(std::string text) {
    UIKit::UITextView::setText(std::move(text));
    textDidChange();
}

void PlaceholderTextView::setAttributedText(std::optional<Foundation::NSAttributedString> text) {
    UIKit::UITextView::setAttributedText(std::move(text));
    textDidChange();
}

void PlaceholderTextView::setTextContainerInset(UIKit::UIEdgeInsets inset) {
    UIKit::UITextView::setTextContainerInset(inset);
    updatePlaceholderLabelConstraints();
}

void PlaceholderTextView::textDidChange() { placeholderLabel_->setHidden(!text().empty()); }

// Places the label where the text starts. With insets of 12, 8, 12, 8 and a padding of 5, it
// begins 13 from the left and 12 from the top, and is 26 narrower than the view.
void PlaceholderTextView::updatePlaceholderLabelConstraints() {
    const UIKit::UIEdgeInsets inset = textContainerInset();
    const double padding = lineFragmentPadding();
    const std::map<std::string, std::shared_ptr<UIKit::UIView>> views{{"placeholder", placeholderLabel_}};
    auto constraints = UIKit::NSLayoutConstraint::constraintsWithVisualFormat(
        "H:|-(" + placeholderFormatNumber(inset.left + padding) + ")-[placeholder]", {}, views);
    const auto vertical = UIKit::NSLayoutConstraint::constraintsWithVisualFormat(
        "V:|-(" + placeholderFormatNumber(inset.top) + ")-[placeholder]", {}, views);
    constraints.insert(constraints.end(), vertical.begin(), vertical.end());
    // The width is tied to the view's width and not to its right edge, because the edges of a
    // scroll view stand for its content in Auto Layout.
    constraints.push_back(placeholderLabel_->widthAnchor().constraintEqualTo(
        widthAnchor(), 1, -(inset.left + inset.right + 2 * padding)));
    // The stored list must match the constraints in force, or the next rebuild would leave old
    // ones behind to conflict with the new.
    removeConstraints(placeholderLabelConstraints_);
    addConstraints(constraints);
    placeholderLabelConstraints_ = std::move(constraints);
}

void PlaceholderTextView::layoutSubviews() {
    UIKit::UITextView::layoutSubviews();
    // A label with several lines needs this width to work out its wrapped height.
    placeholderLabel_->setPreferredMaxLayoutWidth(textContainerSize().width - 2 * lineFragmentPadding());
    if (centerTextVertically_) {
        // Half the spare height goes above and half below: a view 96 high with content 40 high
        // gets 28 each. Content taller than the view gets 0.
        const double gap = std::max((bounds().size.height - contentSize().height) * 0.5, 0.0);
        UIKit::UIEdgeInsets content = contentInset();
        content.top = gap;
        content.bottom = gap;
        setContentInset(content);
    }
}

}  // namespace VurizUI
