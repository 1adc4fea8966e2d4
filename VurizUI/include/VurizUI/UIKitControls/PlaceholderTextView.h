// PlaceholderTextView: a text view that shows a grey placeholder while it is empty, set exactly
// where typed text starts, and that can centre short content vertically.
//
// The placeholder is a label inside the view, held by constraints to the text container's first
// line: its leading edge at the container inset's left plus the line padding, its top at the inset's
// top, and as wide as the text container's lines. Those constraints are replaced as a whole when the
// container inset changes. The label follows the view's font (unless `placeholderFont` is set) and
// alignment; it hides whenever the view's text is not empty, checked after every text or attributed
// text assignment and on every text-did-change notification (from any text view: the view looks at
// its own text). With `centerTextVertically`, each layout pass sets the top and bottom content
// insets to half the free height (never below 0).
//
// A reference object made with `make` (it observes notifications, which needs it shared); the
// observation ends with the view. Main-thread only.
//   auto notes = VurizUI::PlaceholderTextView::make(CGRect(0, 0, 320, 120));
//   notes->setPlaceholder("Tell us more");
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/ObservationToken.h"
#include "UIKit/NSCoder.h"
#include "UIKit/UILabel.h"
#include "UIKit/UITextView.h"

namespace VurizUI {

class PlaceholderTextView : public UIKit::UITextView {
    struct Passkey {};

public:
    static std::shared_ptr<PlaceholderTextView> make(UIKit::CGRect frame = {});
    static std::shared_ptr<PlaceholderTextView> make(const UIKit::NSCoder& coder);
    PlaceholderTextView(Passkey, UIKit::CGRect frame);
    std::string className() const override { return "PlaceholderTextView"; }

    const std::shared_ptr<UIKit::UILabel>& placeholderLabel() const { return placeholderLabel_; }
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder);
    // The system placeholder-text colour at first.
    const UIKit::UIColor& placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(UIKit::UIColor color);
    // The placeholder's own font; none: the view's font.
    const std::optional<UIKit::UIFont>& placeholderFont() const { return placeholderFont_; }
    void setPlaceholderFont(std::optional<UIKit::UIFont> font);
    bool centerTextVertically() const { return centerTextVertically_; }
    // Sets the flag and lays the view out at once.
    void setCenterTextVertically(bool center);
    // The constraints that place the label now: horizontal, vertical, width.
    const std::vector<std::shared_ptr<UIKit::NSLayoutConstraint>>& placeholderLabelConstraints() const {
        return placeholderLabelConstraints_;
    }

    void setFont(UIKit::UIFont font) override;
    void setTextAlignment(UIKit::NSTextAlignment alignment) override;
    void setText(std::string text) override;
    void setAttributedText(std::optional<Foundation::NSAttributedString> text) override;
    void setTextContainerInset(UIKit::UIEdgeInsets inset) override;

    // Shows or hides the placeholder for the current text (what a text change notification runs).
    void textDidChange();

protected:
    void layoutSubviews() override;

private:
    static std::shared_ptr<PlaceholderTextView> makeSetUp(UIKit::CGRect frame);
    void setUp();
    void updatePlaceholderLabelConstraints();

    std::shared_ptr<UIKit::UILabel> placeholderLabel_ = std::make_shared<UIKit::UILabel>();
    std::string placeholder_;
    UIKit::UIColor placeholderColor_;
    std::optional<UIKit::UIFont> placeholderFont_;
    bool centerTextVertically_ = false;
    std::vector<std::shared_ptr<UIKit::NSLayoutConstraint>> placeholderLabelConstraints_;
    Foundation::ObservationToken textChangeObservation_;
};

}  // namespace VurizUI
