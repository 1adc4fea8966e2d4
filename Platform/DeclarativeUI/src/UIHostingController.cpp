#include "DeclarativeUI/UIHostingController.h"

#include <optional>

#include "core/HostingView.h"

namespace DeclarativeUI {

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
