// DebugGate and DebugGated: one process-wide switch saying whether developer features may show, and a
// view that shows its content only while the switch is on.
//
// The host app assigns the switch's function and posts "DebugFeaturesDidChangeNotificationName" on
// the main thread when it changes; nothing in the extension programs does, so their gated views stay
// hidden. A gated view asks the switch each time it is evaluated, and hides its content under
// snapshot tests ("SNAPSHOT_TESTING"); every notification rebuilds the content from scratch (its view
// state is lost), even when the answer did not change. Main thread only.
//   VurizUI::DebugGate::shared().setIsEnabled([] { return true; });
//   View v = VurizUI::DebugGated([] { return VurizUI::DebugButton("Copy User ID"); });
#pragma once

#include <functional>
#include <mutex>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/View.h"

namespace VurizUI {

class DebugGate {
public:
    // Returns the one gate of the process.
    static DebugGate& shared();

    // Returns the switch: a function answering whether debug features may show (at first: false).
    std::function<bool()> isEnabled() const;
    // Replaces the switch for every later evaluation of a gated view.
    void setIsEnabled(std::function<bool()> isEnabled);

private:
    DebugGate();
    mutable std::mutex mutex_;
    std::function<bool()> isEnabled_;
};

// Shows `content` (built once, when the gated view is made) while the gate is on.
struct DebugGated {
    explicit DebugGated(const std::function<DeclarativeUI::View()>& content) : content(content()) {}

    DeclarativeUI::View content;

    DeclarativeUI::View body(DeclarativeUI::Context& context) const;
};

}  // namespace VurizUI
