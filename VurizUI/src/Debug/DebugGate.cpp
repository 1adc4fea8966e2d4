#include "VurizUI/Debug/DebugGate.h"

#include <memory>

#include "DeclarativeUI/ViewID.h"
#include "DeclarativeUI/Views.h"
#include "Foundation/NotificationCenter.h"
#include "VurizFoundation/DebugNotificationNames.h"
#include "VurizUI/Modifiers/SnapshotPlaceholder.h"

namespace VurizUI {

using namespace DeclarativeUI;

DebugGate::DebugGate() : isEnabled_([] { return false; }) {}

DebugGate& DebugGate::shared() {
    static DebugGate gate;
    return gate;
}

std::function<bool()> DebugGate::isEnabled() const {
    std::lock_guard lock(mutex_);
    return isEnabled_;
}

void DebugGate::setIsEnabled(std::function<bool()> isEnabled) {
    std::lock_guard lock(mutex_);
    isEnabled_ = std::move(isEnabled);
}

namespace {

// The gated view's subscription; it ends when the view leaves the tree and its state goes.
struct Subscription {
    Foundation::ObservationToken token;
};

}  // namespace

View DebugGated::body(Context& context) const {
    const auto refreshCount = context.state(0);
    const auto subscription = context.state(std::make_shared<Subscription>()).get();
    if (!subscription->token.isActive()) {
        subscription->token = Foundation::NotificationCenter::defaultCenter().addObserver(
            VurizFoundation::NotificationNameExt::debugFeaturesDidChange(),
            [refreshCount](const Foundation::Notification&) { refreshCount.set(refreshCount.get() + 1); });
    }
    const auto isEnabled = DebugGate::shared().isEnabled();
    const bool shows = isEnabled && isEnabled() && !isSnapshotTesting();
    // A new identity per notification: the content is made anew, losing its state.
    return shows ? Group({content}).id(ViewID(refreshCount.get())) : EmptyView();
}

}  // namespace VurizUI
