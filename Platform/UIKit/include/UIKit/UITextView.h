// UITextView: a view that shows (and edits) multi-line text, top-aligned inside its text
// container inset, wrapped to its width.
//
// Measured with its `UITextSizing` (`UITextSizing::standard()` when it was made) for `contentSize`
// and `sizeThatFits`.
// Setting the text from code posts nothing, as on the platform; the editing drivers
// (`simulateTyping`, `simulateDeleteBackward`, `simulateReplaceAll`) change it as the user would and
// post `UITextViewTextDidChangeNotification` on the default centre with the view as the object.
// The content inset is drawn as the content's resting offset: text and subviews move down by its
// top. The setters a subclass may follow are virtual. Main-thread only.
//   auto view = std::make_shared<UIKit::UITextView>(CGRect{0, 0, 200, 100});
//   view->setText("Terms and privacy");
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Foundation/NSAttributedString.h"
#include "Foundation/NSRange.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/URL.h"
#include "UIKit/UIEdgeInsets.h"
#include "UIKit/UIFont.h"
#include "UIKit/UILabel.h"
#include "UIKit/UITextSizing.h"
#include "UIKit/UIView.h"

namespace UIKit {

// Posted when the user changed a text view's text ("UITextViewTextDidChangeNotification").
extern const Foundation::Notification::Name UITextViewTextDidChangeNotification;

// How the user reached a link of a text view: a tap, a long press for the link's preview, or the
// preview's actions.
enum class UITextItemInteraction {
    invokeDefaultAction = 0,
    presentActions = 1,
    preview = 2,
};

class UITextView;

// What a text view asks its delegate. Held weakly by the view.
class UITextViewDelegate {
public:
    virtual ~UITextViewDelegate() = default;
    // The user interacts with the link to `url` over `characterRange`; true lets the view open it.
    virtual bool textViewShouldInteractWithURL(UITextView& /*textView*/, const Foundation::URL& /*url*/,
                                               Foundation::NSRange /*characterRange*/,
                                               UITextItemInteraction /*interaction*/) {
        return true;
    }
};

class UITextView : public UIView {
public:
    using UIView::UIView;
    std::string className() const override { return "UITextView"; }

    const std::string& text() const { return text_; }
    virtual void setText(std::string text);
    const std::optional<Foundation::NSAttributedString>& attributedText() const { return attributedText_; }
    virtual void setAttributedText(std::optional<Foundation::NSAttributedString> text);
    const UIFont& font() const { return font_; }
    virtual void setFont(UIFont font) { font_ = std::move(font); }
    const UIColor& textColor() const { return textColor_; }
    void setTextColor(UIColor color) { textColor_ = std::move(color); }
    NSTextAlignment textAlignment() const { return alignment_; }
    virtual void setTextAlignment(NSTextAlignment alignment) { alignment_ = alignment; }
    // Space around the text container (8 top and bottom by default).
    const UIEdgeInsets& textContainerInset() const { return inset_; }
    virtual void setTextContainerInset(UIEdgeInsets inset) { inset_ = inset; }
    // Space the content keeps from the view's edges, as a scroll view's (zero by default).
    const UIEdgeInsets& contentInset() const { return contentInset_; }
    void setContentInset(UIEdgeInsets inset) { contentInset_ = inset; }
    // Returns the text container's size: the bounds less the container inset, never negative.
    CGSize textContainerSize() const;
    // Space before and after each line inside the container (5 by default).
    double lineFragmentPadding() const { return padding_; }
    void setLineFragmentPadding(double padding) { padding_ = padding; }
    bool isEditable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable) { selectable_ = selectable; }
    void setTextSizing(std::shared_ptr<const UITextSizing> sizing) { sizing_ = std::move(sizing); }

    std::shared_ptr<UITextViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UITextViewDelegate>& delegate) { delegate_ = delegate; }
    // Test driver: the user reaches the link of the attributed text at UTF-16 index `index` (a link
    // attribute holding a URL text or a URL). Asks the delegate and returns whether the view would
    // open the link: false when there is no link there, the text is not selectable, the link is no
    // URL or the delegate declines.
    bool simulateLinkInteraction(std::size_t index,
                                 UITextItemInteraction interaction = UITextItemInteraction::invokeDefaultAction);

    // Returns the rectangle the text is drawn in: the bounds less the inset and the padding.
    CGRect textFrame() const;
    // Returns the size of the text at the view's width, with the insets.
    CGSize contentSize() const;
    CGSize sizeThatFits(CGSize size) const override;

    // Editing drivers: append `text`, delete the last character (a whole UTF-8 sequence), or
    // replace everything, as the user would; each posts the did-change notification.
    void simulateTyping(const std::string& text);
    void simulateDeleteBackward();
    void simulateReplaceAll(const std::string& text);

protected:
    void describeState(std::string& out) const override;

private:
    std::string text_;
    std::optional<Foundation::NSAttributedString> attributedText_;
    UIFont font_ = UIFont::systemFont(12);
    UIColor textColor_ = UIColor::label();
    NSTextAlignment alignment_ = NSTextAlignment::natural;
    void userDidChangeText(std::string text);

    UIEdgeInsets inset_{8, 0, 8, 0};
    UIEdgeInsets contentInset_;
    double padding_ = 5;
    bool editable_ = true;
    bool selectable_ = true;
    std::shared_ptr<const UITextSizing> sizing_ = UITextSizing::standard();
    std::weak_ptr<UITextViewDelegate> delegate_;
};

}  // namespace UIKit
