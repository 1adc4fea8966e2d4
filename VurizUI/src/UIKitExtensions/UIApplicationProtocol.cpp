#include "VurizUI/UIKitExtensions/UIApplicationProtocol.h"

#include "UIKit/UIApplication.h"

namespace VurizUI {

void SharedApplicationOpener::open(const Foundation::URL& url, const OpenOptions& options,
                                   std::function<void(bool)> completion) {
    UIKit::UIApplication::shared().open(url, options, std::move(completion));
}

}  // namespace VurizUI
