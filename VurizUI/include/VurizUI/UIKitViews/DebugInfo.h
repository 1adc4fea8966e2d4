// DebugInfoProtocol: a screen's views that show debugging information (identifiers, build data),
// shown only while the screen wants debug info and never while snapshot tests run ("SNAPSHOT_TESTING"
// in the process environment, whatever its value). Main-thread only.
//   class Screen : public UIKit::UIViewController, public DebugInfoProtocol { … };
//   screen->updateDebugInfoVisibility();
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UIKit/UIView.h"

namespace VurizUI {

class DebugInfoProtocol {
public:
    virtual ~DebugInfoProtocol() = default;

    // The views that carry debug information; null entries are skipped.
    virtual std::vector<std::shared_ptr<UIKit::UIView>> debugInfoViews() const = 0;
    virtual bool isDebugInfoEnabled() const = 0;
    // Returns the text the debug views show (empty by default).
    virtual std::string debugInfoText() const { return {}; }

    // Hides every debug view, or shows every one when debug info is enabled and no snapshot test
    // runs.
    void updateDebugInfoVisibility();
};

}  // namespace VurizUI
