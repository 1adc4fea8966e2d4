// UILabel: a view that shows a line or a few lines of text in one font and colour.
//
// The text is measured with the label's `UITextSizing` (`UITextSizing::standard()` when the label
// was made) for its intrinsic size, `sizeThatFits` and `textRect`; a renderer draws it with real
// fonts, vertically centred in the bounds as the platform does. Attributed text sets the plain text
// too; its font and colour at the first character, when present, override the label's. Main-thread
// only.
//   auto label = std::make_shared<UIKit::UILabel>();
//   label->setText("Streak"); label->setFont(UIKit::UIFont::systemFont(15, UIKit::UIFont::Weight::semibold));
//   label->sizeToFit();
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Foundation/NSAttributedString.h"
#include "UIKit/UIFont.h"
#include "UIKit/UITextSizing.h"
#include "UIKit/UIView.h"

namespace UIKit {

// Horizontal alignment of text; raw values as the platform's.
enum class NSTextAlignment {
    left = 0,
    center = 1,
    right = 2,
    justified = 3,
    natural = 4,  // leading for the writing direction (left here)
};

// What happens to text that does not fit; raw values as the platform's.
enum class NSLineBreakMode {
    byWordWrapping = 0,
    byCharWrapping = 1,
    byClipping = 2,
    byTruncatingHead = 3,
    byTruncatingTail = 4,
    byTruncatingMiddle = 5,
};

class UILabel : public UIView {
public:
    using UIView::UIView;
    std::string className() const override { return "UILabel"; }

    const std::optional<std::string>& text() const { return text_; }
    void setText(std::optional<std::string> text);
    const std::optional<Foundation::NSAttributedString>& attributedText() const { return attributedText_; }
    void setAttributedText(std::optional<Foundation::NSAttributedString> text);
    // The font (system 17 by default) and colour (the label colour by default).
    const UIFont& font() const { return font_; }
    void setFont(UIFont font) {
        font_ = std::move(font);
        sizeChanged();
    }
    const UIColor& textColor() const { return textColor_; }
    void setTextColor(UIColor color) { textColor_ = std::move(color); }
    NSTextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(NSTextAlignment alignment) { alignment_ = alignment; }
    // The most lines shown; 0 means no limit (1 by default).
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines) {
        numberOfLines_ = lines;
        sizeChanged();
    }
    NSLineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(NSLineBreakMode mode) { lineBreakMode_ = mode; }
    // The width multi-line text wraps at for the intrinsic size (0: none).
    double preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
    void setPreferredMaxLayoutWidth(double width) {
        preferredMaxLayoutWidth_ = width;
        sizeChanged();
    }
    // Recorded only: text is not shrunk to fit.
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts) { adjustsFontSize_ = adjusts; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    void setTextSizing(std::shared_ptr<const UITextSizing> sizing) {
        sizing_ = std::move(sizing);
        sizeChanged();
    }
    const std::shared_ptr<const UITextSizing>& textSizing() const { return sizing_; }

    // Returns the font and colour the text is drawn in (attributes of the first character first).
    UIFont effectiveFont() const;
    UIColor effectiveTextColor() const;
    // Returns the rectangle the text takes within `bounds` with at most `lines` lines (0: no
    // limit): its measured size, at the bounds' origin. The intrinsic size and `sizeThatFits` are
    // measured through it, so a subclass that overrides it changes them too.
    virtual CGRect textRect(const CGRect& bounds, int lines) const;
    // Returns the rectangle the text is drawn in when the label draws into `rect` (its bounds);
    // the base draws in `rect` itself, a subclass may draw in a smaller one.
    virtual CGRect textDrawingRect(const CGRect& rect) const { return rect; }
    CGSize intrinsicContentSize() const override;
    CGSize sizeThatFits(CGSize size) const override;

protected:
    void describeState(std::string& out) const override;

private:
    std::optional<std::string> text_;
    std::optional<Foundation::NSAttributedString> attributedText_;
    UIFont font_ = UIFont::systemFont(17);
    UIColor textColor_ = UIColor::label();
    NSTextAlignment alignment_ = NSTextAlignment::natural;
    int numberOfLines_ = 1;
    NSLineBreakMode lineBreakMode_ = NSLineBreakMode::byTruncatingTail;
    double preferredMaxLayoutWidth_ = 0;
    bool adjustsFontSize_ = false;
    bool enabled_ = true;
    std::shared_ptr<const UITextSizing> sizing_ = UITextSizing::standard();

    // A button measures its title through its title label, which is not in the layout tree: the
    // button is told of the label's size changes so its own intrinsic size follows the label's font.
    friend class UIButton;
    void sizeChanged();
    UIView* sizeOwner_ = nullptr;  // set by the owning button, cleared when it goes
};

}  // namespace UIKit
