#include "DeclarativeUI/UIHostingController.h"

#include <optional>

namespace DeclarativeUI {

namespace {

// The hosting controller's view: lays the hosted view out at its own size.
class HostingView final : public UIKit::UIView {
public:
    HostingView(View root, ViewHost::Options options) : root_(std::move(root)), options_(std::move(options)) {}

    void setRoot(View root) {
        root_ = std::move(root);
        rootChanged_ = true;
        setNeedsLayout();
    }
    ViewHost* host() { return host_ ? &*host_ : nullptr; }

protected:
    void layoutSubviews() override {
        UIKit::UIView::layoutSubviews();
        const auto proposal = ProposedViewSize::from(bounds().size);
        if (!host_) {
            options_.proposal = proposal;
            host_.emplace(root_, options_);
            rootChanged_ = false;
            return;
        }
        if (rootChanged_) host_->setRootView(root_);
        rootChanged_ = false;
        host_->setProposal(proposal);
        host_->update();
    }

private:
    View root_;
    ViewHost::Options options_;
    bool rootChanged_ = false;
    std::optional<ViewHost> host_;
};

}  // namespace

UIHostingController::UIHostingController(View rootView, ViewHost::Options options)
    : rootView_(std::move(rootView)), options_(std::move(options)) {}

UIHostingController::~UIHostingController() = default;

void UIHostingController::setRootView(View rootView) {
    rootView_ = std::move(rootView);
    if (isViewLoaded()) static_cast<HostingView&>(*view()).setRoot(rootView_);
}

ViewHost* UIHostingController::host() const {
    auto* self = const_cast<UIHostingController*>(this);
    return self->isViewLoaded() ? static_cast<HostingView&>(*self->view()).host() : nullptr;
}

std::shared_ptr<UIKit::UIView> UIHostingController::loadView() {
    return std::make_shared<HostingView>(rootView_, options_);
}

}  // namespace DeclarativeUI
