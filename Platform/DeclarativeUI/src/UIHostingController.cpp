#include "DeclarativeUI/UIHostingController.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "Dispatch/MainQueue.h"
#include "core/HostingView.h"
#include "core/Leaves.h"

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

namespace DeclarativeUI::detail {

bool HostingView::showsRepresented(const UIKit::UIView& view) const {
    return std::ranges::any_of(represented_, [&](const Represented& r) { return r.view.get() == &view; });
}

void adoptRepresented(const ViewHost& host, UIKit::UIView& container,
                      const std::shared_ptr<UIKit::UIViewController>& parent, std::vector<Represented>& adopted) {
    std::vector<Represented> shown;
    const auto isRepresented = [](const ViewRef& ref) { return ref.element().nodeAs<HostedUIViewNode>() != nullptr; };
    for (const ViewRef& ref : host.root().findAll(isRepresented)) {
        const auto& node = *ref.element().nodeAs<HostedUIViewNode>();
        if (auto view = node.view.lock()) shown.push_back({std::move(view), node.controller.lock()});
    }
    auto isIn = [](const std::vector<Represented>& list, const Represented& r) {
        return std::ranges::any_of(list, [&](const Represented& other) { return other.view == r.view; });
    };
    const auto before = std::exchange(adopted, shown);
    // The platform's order for a child leaving: willMove(nil), its view out, then out of the parent
    // (which makes a shown child disappear).
    for (const Represented& r : before) {
        if (isIn(shown, r)) continue;
        if (r.controller && r.controller->parent() == parent) r.controller->willMoveToParentViewController(nullptr);
        if (r.view->superview().get() == &container) r.view->removeFromSuperview();
        if (r.controller && r.controller->parent() == parent) r.controller->removeFromParent();
    }
    // And for one arriving: addChild, its view in, then didMove(parent) (which makes it appear with
    // an appeared parent, or start to with an appearing one).
    for (const Represented& r : shown) {
        if (isIn(before, r)) continue;
        if (r.controller && parent) parent->addChild(r.controller);
        container.addSubview(r.view);
        if (r.controller && parent) r.controller->didMoveToParentViewController(parent);
    }
}

}  // namespace DeclarativeUI::detail
