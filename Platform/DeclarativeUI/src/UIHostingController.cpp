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
    // The size includes the safe area the view has now, as a layout of the view would.
    auto* self = const_cast<UIHostingController*>(this);
    if (self->isViewLoaded())
        measuring.safeAreaInsets = static_cast<detail::HostingView&>(*self->view()).hostSafeAreaInsets();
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

void UIHostingController::viewSafeAreaInsetsDidChange() {
    UIKit::UIViewController::viewSafeAreaInsetsDidChange();
    static_cast<detail::HostingView&>(*view()).safeAreaInsetsMayHaveChanged();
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
    auto find = [](std::vector<Represented>& list, const Represented& r) {
        return std::ranges::find_if(list, [&](const Represented& other) { return other.view == r.view; });
    };
    auto before = std::exchange(adopted, shown);
    // The platform's order for a child leaving: willMove(nil), its view out, then out of the parent
    // (which makes a shown child disappear).
    const auto leaveParent = [](Represented& r, bool viewOut, UIKit::UIView& from) {
        const auto former = r.adoptedBy.lock();
        const bool isChild = r.controller && former && r.controller->parent() == former;
        if (isChild) r.controller->willMoveToParentViewController(nullptr);
        if (viewOut && r.view->superview().get() == &from) r.view->removeFromSuperview();
        if (isChild) r.controller->removeFromParent();
        r.adoptedBy.reset();
    };
    for (Represented& r : before)
        if (find(adopted, r) == adopted.end()) leaveParent(r, true, container);
    // And for one arriving: addChild, its view in, then didMove(parent) (which makes it appear with
    // an appeared parent, or start to with an appearing one). One still shown whose container's
    // controller changed moves from the former parent to the new one, its view staying in place.
    for (Represented& r : adopted) {
        const auto kept = find(before, r);
        const bool isNew = kept == before.end();
        if (!isNew) {
            r.adoptedBy = kept->adoptedBy;
            if (!r.controller || r.adoptedBy.lock() == parent) continue;
            leaveParent(r, false, container);
        }
        if (r.controller && parent) parent->addChild(r.controller);
        if (isNew) container.addSubview(r.view);
        if (r.controller && parent) {
            r.controller->didMoveToParentViewController(parent);
            r.adoptedBy = parent;
        }
    }
}

}  // namespace DeclarativeUI::detail
