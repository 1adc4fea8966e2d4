// The UIKit automation marker: a clear view that takes no touches and is not an accessibility
// element itself, carrying an identifier (which screen or element) and a value (its state) for UI
// automation. Hidden, and reporting nothing, while it has no identifier. A UIKit screen makes one
// when it is made (only while markers are on), pins it behind its content and updates it with its
// state. Main-thread only.
//   marker_ = AutomationStateMarkerView::makeIfEnabled(AutomationStateMarkers::isEnabled());
//   if (marker_) { marker_->attach(*view()); marker_->setIdentifier("lesson.summary"); }
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "UIKit/NSCoder.h"
#include "UIKit/UIView.h"

namespace VurizUI {

class AutomationStateMarkerView : public UIKit::UIView {
public:
    explicit AutomationStateMarkerView(UIKit::CGRect frame = {});
    // Made in code only: decoding one from an archive stops the program.
    explicit AutomationStateMarkerView(const UIKit::NSCoder& coder);
    std::string className() const override { return "AutomationStateMarkerView"; }

    // A new marker with a zero frame when `enabled`, else null.
    static std::shared_ptr<AutomationStateMarkerView> makeIfEnabled(bool enabled);

    const std::optional<std::string>& identifier() const { return identifier_; }
    void setIdentifier(std::optional<std::string> identifier);
    const std::optional<std::string>& value() const { return value_; }
    void setValue(std::optional<std::string> value);

    // While markers are on: puts the marker behind every subview of `host` and pins its four edges to
    // the host's. Does nothing while markers are off.
    void attach(UIKit::UIView& host);
    // Shows the identifier and value (none while there is no identifier) and hides the marker
    // exactly when it has no identifier.
    void refresh();

private:
    std::optional<std::string> identifier_;
    std::optional<std::string> value_;
};

}  // namespace VurizUI
