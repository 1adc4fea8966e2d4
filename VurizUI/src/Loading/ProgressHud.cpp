#include "VurizUI/Loading/ProgressHud.h"

#include <mutex>

#include "Dispatch/Scheduler.h"
#include "VurizFoundation/DeviceUtilities.h"

namespace VurizUI {

namespace {

struct HudShared {
    std::mutex mutex;
    std::shared_ptr<LoadingOverlayPresenter> presenter;
    std::function<std::shared_ptr<UIKit::UIView>()> keyWindow;
};

HudShared& hudShared() {
    static HudShared shared;
    return shared;
}

std::shared_ptr<UIKit::UIView> defaultHudHost() {
    if (VurizFoundation::UnitTestGuard::isRunningUnitTests()) return nullptr;
    std::function<std::shared_ptr<UIKit::UIView>()> keyWindow;
    {
        std::lock_guard lock(hudShared().mutex);
        keyWindow = hudShared().keyWindow;
    }
    return keyWindow ? keyWindow() : nullptr;
}

}  // namespace

std::shared_ptr<LoadingOverlayPresenter> ProgressHud::presenter() {
    auto& shared = hudShared();
    std::lock_guard lock(shared.mutex);
    if (!shared.presenter) shared.presenter = LoadingOverlayPresenter::make(Dispatch::Scheduler::system(), &defaultHudHost);
    return shared.presenter;
}

ProgressHud::Token ProgressHud::show(std::shared_ptr<UIKit::UIView> host) {
    const auto shared = presenter();
    shared->show(std::move(host));
    return Token(shared->current());
}

void ProgressHud::hide(const Token& token) {
    const auto shared = presenter();
    const auto shown = token.presentation_.lock();
    if (shown && shown == shared->current()) shared->hide();
}

void ProgressHud::hide() { presenter()->hide(); }

void ProgressHud::setKeyWindowProvider(std::function<std::shared_ptr<UIKit::UIView>()> provider) {
    std::lock_guard lock(hudShared().mutex);
    hudShared().keyWindow = std::move(provider);
}

void ProgressHud::setPresenterForTesting(std::shared_ptr<LoadingOverlayPresenter> presenter) {
    std::lock_guard lock(hudShared().mutex);
    hudShared().presenter = std::move(presenter);
}

}  // namespace VurizUI
