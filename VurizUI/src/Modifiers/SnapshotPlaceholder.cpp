#include "VurizUI/Modifiers/SnapshotPlaceholder.h"

#include "Foundation/ProcessInfo.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIGraphics.h"

namespace VurizUI {

bool isSnapshotTesting() {
    return Foundation::ProcessInfo::processInfo().environmentValue("SNAPSHOT_TESTING").has_value();
}

UIKit::UIImage makeSnapshotPlaceholderImage() {
    // The fixed scale gives 100 by 100 pixels on any screen.
    const UIKit::UIGraphicsImageRenderer renderer({100, 100}, {.scale = 1});
    return renderer.image([](UIKit::UIGraphicsImageRendererContext& context) {
        UIKit::UIColor::systemGray().withAlphaComponent(0.3).setFill();
        context.fill({0, 0, 100, 100});
    });
}

}  // namespace VurizUI
