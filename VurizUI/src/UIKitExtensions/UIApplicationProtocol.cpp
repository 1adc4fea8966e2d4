/*
 * Forwards URL opening and background task calls to the shared application, so that callers can
 * depend on these small types instead.
 */
#include "VurizUI/UIKitExtensions/UIApplicationProtocol.h"

#include "UIKit/UIApplication.h"

namespace VurizUI {

void SharedApplicationOpener::open(const Foundation::URL& url, const OpenOptions& options,
                                   std::function<void(bool)> completion) {
    UIKit::UIApplication::shared().open(url, options, std::move(completion));
}

// Each identifier returned here must later go to endBackgroundTask, also when the expiration
// handler runs. A missing name is passed on as an empty string.
UIKit::UIBackgroundTaskIdentifier SharedApplicationBackgroundTasks::beginBackgroundTask(
    std::optional<std::string> name, std::function<void()> expiration) {
    return UIKit::UIApplication::shared().beginBackgroundTask(name.value_or(""), std::move(expiration));
}

void SharedApplicationBackgroundTasks::endBackgroundTask(UIKit::UIBackgroundTaskIdentifier identifier) {
    UIKit::UIApplication::shared().endBackgroundTask(identifier);
}

}  // namespace VurizUI
