/*
 * Offers one loading overlay for the whole process through a shared presenter, created on first
 * use. show() returns a token, and hiding with it affects only the presentation it was made for.
 */
#include "VurizUI/Loading/ProgressHud.h"

#include <mutex>

#include "Dispatch/Scheduler.h"
#include "VurizFoundation/DeviceUtilities.h"
#include "VurizUI/UIKitExtensions/UIApplicationExt.h"

namespace VurizUI {

namespace {

struct HudShared {
    std::mutex mutex;
    std::shared_ptr<LoadingOverlayPresenter> presenter;
};

HudShared& hudShared() {
    static HudShared shared;
    return shared;
}

// No host while unit tests run; otherwise the application's current key window, if any.
std::shared_ptr<UIKit::UIView> defaultHudHost() {
    if (VurizFoundation::UnitTestGuard::isRunningUnitTests()) return nullptr;
    return UIApplicationExt::currentKeyWindow();
}

}  // namespace

std::shared_ptr<LoadingOverlayPresenter> ProgressHud::presenter() {
    auto& shared = hudShared();
    // The lock spans both test and creation, so two threads cannot each build a presenter.
    std::lock_guard lock(shared.mutex);
    if (!shared.presenter)
        shared.presenter = LoadingOverlayPresenter::make(Dispatch::Scheduler::system(), &defaultHudHost);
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
    // A token from an earlier show() no longer matches the current presentation, so a late hide
    // leaves the newer overlay up.
    if (shown && shown == shared->current()) shared->hide();
}

void ProgressHud::hide() { presenter()->hide(); }

// After a null presenter is set, the next presenter() call builds the default one again.
void ProgressHud::setPresenterForTesting(std::shared_ptr<LoadingOverlayPresenter> presenter) {
    std::lock_guard lock(hudShared().mutex);
    hudShared().presenter = std::move(presenter);
}

}  // namespace VurizUI
