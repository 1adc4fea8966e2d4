/*
 * An invisible view that exposes a state to UI automation through its accessibility identifier and
 * value. Both setters store their value and call refresh, which republishes the pair, so they may
 * be called in either order.
 */
#include "VurizUI/Automation/AutomationStateMarkerView.h"

#include "Foundation/FatalError.h"
#include "UIKit/NSLayoutConstraint.h"
#include "VurizUI/Automation/AutomationStateMarkers.h"

namespace VurizUI {

AutomationStateMarkerView::AutomationStateMarkerView(UIKit::CGRect frame) : UIKit::UIView(frame) {
    setAccessibilityElement(false);
    setUserInteractionEnabled(false);
    setBackgroundColor(UIKit::UIColor::clear());
    refresh();
}

AutomationStateMarkerView::AutomationStateMarkerView(const UIKit::NSCoder&) {
    Foundation::fatalError("init(coder:) has not been implemented");
}

// Decides by its argument alone and returns null when that is false; attach checks the global
// switch for itself.
std::shared_ptr<AutomationStateMarkerView> AutomationStateMarkerView::makeIfEnabled(bool enabled) {
    return enabled ? std::make_shared<AutomationStateMarkerView>(UIKit::CGRect{}) : nullptr;
}

void AutomationStateMarkerView::setIdentifier(std::optional<std::string> identifier) {
    identifier_ = std::move(identifier);
    refresh();
}

void AutomationStateMarkerView::setValue(std::optional<std::string> value) {
    value_ = std::move(value);
    refresh();
}

void AutomationStateMarkerView::refresh() {
    setAccessibilityIdentifier(identifier_.value_or(""));
    // A value is published only together with an identifier; one set earlier is kept and appears
    // once the identifier arrives.
    setAccessibilityValue(identifier_ ? value_ : std::nullopt);
    setHidden(!identifier_);
}

void AutomationStateMarkerView::attach(UIKit::UIView& host) {
    if (!AutomationStateMarkers::isEnabled()) return;
    setTranslatesAutoresizingMaskIntoConstraints(false);
    // Must come before the constraints, which need both views in one hierarchy. Index 0 places the
    // marker behind the host's other subviews.
    host.insertSubview(std::static_pointer_cast<UIKit::UIView>(shared_from_this()), 0);
    UIKit::NSLayoutConstraint::activate({
        leadingAnchor().constraint(host.leadingAnchor()),
        trailingAnchor().constraint(host.trailingAnchor()),
        topAnchor().constraint(host.topAnchor()),
        bottomAnchor().constraint(host.bottomAnchor()),
    });
}

}  // namespace VurizUI
