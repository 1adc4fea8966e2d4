#include "VurizUI/UIKitExtensions/UIApplicationExt.h"

#include "UIKit/UIApplication.h"
#include "UIKit/UIScene.h"

namespace VurizUI::UIApplicationExt {

std::shared_ptr<UIKit::UIWindow> currentKeyWindow() {
    std::shared_ptr<UIKit::UIWindow> found;
    for (const auto& scene : UIKit::UIApplication::shared().connectedScenes()) {
        auto windowScene = std::dynamic_pointer_cast<UIKit::UIWindowScene>(scene);
        if (!windowScene) continue;
        if (auto key = windowScene->keyWindow()) found = key;
    }
    return found;
}

}  // namespace VurizUI::UIApplicationExt
