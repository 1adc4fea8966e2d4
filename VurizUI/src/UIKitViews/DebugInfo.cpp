/*
 * Hides an adopter's debug views unless its flag is on, and whenever SNAPSHOT_TESTING exists in
 * the environment, whatever its value.
 */
#include "VurizUI/UIKitViews/DebugInfo.h"

#include "Foundation/ProcessInfo.h"

namespace VurizUI {

void DebugInfoProtocol::updateDebugInfoVisibility() {
    const bool snapshotTesting =
        Foundation::ProcessInfo::processInfo().environmentValue("SNAPSHOT_TESTING").has_value();
    const bool hidden = !isDebugInfoEnabled() || snapshotTesting;
    for (const auto& view : debugInfoViews()) {
        if (view) view->setHidden(hidden);
    }
}

}  // namespace VurizUI
