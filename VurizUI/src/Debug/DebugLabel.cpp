/*
 * Shows debug text in a small rounded, monospaced label that copies its text when tapped. Both
 * factories lead to the same two steps, construction and then setup, and setup attaches the tap
 * recognizer.
 */
#include "VurizUI/Debug/DebugLabel.h"

#include "UIKit/UIFont.h"
#include "UIKit/UIPasteboard.h"
#include "VurizLogging/Logger.hpp"
#include "VurizUI/AssetCatalog.h"
#include "VurizUI/Haptics/Haptic.h"

namespace VurizUI {

// Setup can't move into the constructor: the recognizer takes a weak pointer to the label, and
// that exists only once a shared pointer owns it.
std::shared_ptr<DebugLabel> DebugLabel::make(UIKit::CGRect frame) {
    auto label = std::make_shared<DebugLabel>(Passkey{}, frame);
    label->setUp();
    return label;
}

std::shared_ptr<DebugLabel> DebugLabel::make(const UIKit::NSCoder&) { return make(UIKit::CGRect()); }

DebugLabel::DebugLabel(Passkey, UIKit::CGRect frame) : InsetLabel(frame) {}

void DebugLabel::setUp() {
    setTextInsets({0, 1.5, 1, 1.5});
    setTextColor(UIColorExt::kitColorNamed("inverted-label"));
    setBackgroundColor(UIColorExt::kitColorNamed("debug-label-background"));
    layer()->setCornerRadius(3);
    setClipsToBounds(true);
    setFont(UIKit::UIFont::systemFont(9, UIKit::UIFont::Weight::medium, UIKit::UIFont::Design::monospaced));
    setUserInteractionEnabled(true);
    addGestureRecognizer(tapGestureRecognizer());
}

const std::shared_ptr<UIKit::UITapGestureRecognizer>& DebugLabel::tapGestureRecognizer() {
    if (!tapGestureRecognizer_) {
        // The label owns the recognizer and the recognizer owns this closure, so a strong pointer
        // here would form a cycle and keep the label alive for good.
        std::weak_ptr<UIKit::UIView> weakSelf = weak_from_this();
        tapGestureRecognizer_ =
            std::make_shared<UIKit::UITapGestureRecognizer>([weakSelf](UIKit::UIGestureRecognizer& gesture) {
                if (auto self = std::static_pointer_cast<DebugLabel>(weakSelf.lock())) {
                    self->tapGestureRecognized(static_cast<UIKit::UITapGestureRecognizer&>(gesture));
                }
            });
    }
    return tapGestureRecognizer_;
}

void DebugLabel::tapGestureRecognized(UIKit::UITapGestureRecognizer&) {
    const auto shown = text();
    if (!shown) return;
    VurizLogging::Logger::debug(*shown, VurizLogging::Logger::Category::general);
    UIKit::UIPasteboard::general().setString(*shown);
    HapticPlayer().play(Haptic::success());
}

}  // namespace VurizUI
