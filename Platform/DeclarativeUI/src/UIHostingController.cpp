#include "DeclarativeUI/UIHostingController.h"

#include <optional>

#include "Dispatch/MainQueue.h"
#include "core/HostingView.h"

namespace DeclarativeUI {

namespace {

// Where a measuring host's lifecycle actions go: nowhere.
class HostingMeasurementQueue final : public Dispatch::Queue {
public:
    HostingMeasurementQueue() : Dispatch::Queue("hosting-measurement", Dispatch::MainQueue::shared()->scheduler()) {}
    void async(Work) override {}
    using Dispatch::Queue::async;

protected:
    void syncImpl(const Work& work) override { work(); }
};

}  // namespace

UIHostingController::UIHostingController(View rootView, ViewHost::Options options)
    : rootView_(std::move(rootView)), options_(std::move(options)) {}

UIHostingController::~UIHostingController() = default;

void UIHostingController::setRootView(View rootView) {
    rootView_ = std::move(rootView);
    if (isViewLoaded()) static_cast<detail::HostingView&>(*view()).setRoot(rootView_);
}

ViewHost* UIHostingController::host() const {
    auto* self = const_cast<UIHostingController*>(this);
    return self->isViewLoaded() ? static_cast<detail::HostingView&>(*self->view()).host() : nullptr;
}

CGSize UIHostingController::sizeThatFits(CGSize size) const {
    ViewHost::Options measuring = options_;
    measuring.proposal = ProposedViewSize::from(size);
    measuring.queue = std::make_shared<HostingMeasurementQueue>();
    return ViewHost(rootView_, measuring).size();
}

void UIHostingController::setSizingOptions(UIHostingControllerSizingOptions options) {
    sizingOptions_ = options;
    if (isViewLoaded()) {
        static_cast<detail::HostingView&>(*view()).setReportsIdealSize(
            options == UIHostingControllerSizingOptions::intrinsicContentSize);
    }
}

std::shared_ptr<UIKit::UIView> UIHostingController::loadView() {
    auto view = std::make_shared<detail::HostingView>(rootView_, options_);
    view->setReportsIdealSize(sizingOptions_ == UIHostingControllerSizingOptions::intrinsicContentSize);
    return view;
}

}  // namespace DeclarativeUI
