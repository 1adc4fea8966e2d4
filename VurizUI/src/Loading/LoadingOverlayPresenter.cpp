#include "VurizUI/Loading/LoadingOverlayPresenter.h"

#include <algorithm>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Views.h"
#include "Dispatch/MainQueue.h"
#include "VurizUI/Loading/LoadingOverlay.h"

namespace VurizUI {

using namespace DeclarativeUI;

namespace {

// Nothing but the loading overlay, covering the whole hosting view.
struct OverlayView {
    std::shared_ptr<LoadingOverlayPresenter::Model> model;
    View body(Context& context) const {
        context.observe(model);
        return View(Color::clear())
            .ignoresSafeArea()
            .modifier(LoadingOverlayModifier{model->isLoading.get(), std::nullopt});
    }
};

// Pins `view` to every edge of `container`, so it follows later size changes of the container.
void pinToEdges(const std::shared_ptr<UIKit::UIView>& view, const std::shared_ptr<UIKit::UIView>& container) {
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    UIKit::NSLayoutConstraint::activate({view->topAnchor().constraint(container->topAnchor()),
                                         view->bottomAnchor().constraint(container->bottomAnchor()),
                                         view->leadingAnchor().constraint(container->leadingAnchor()),
                                         view->trailingAnchor().constraint(container->trailingAnchor())});
}

}  // namespace

LoadingOverlayPresenter::Presentation::Presentation(const std::shared_ptr<UIKit::UIView>& host)
    : container_(std::make_shared<ContainerView>(host->bounds())),
      model_(std::make_shared<Model>()),
      hosting_(std::make_shared<UIHostingController>(OverlayView{model_})) {
    container_->setBackgroundColor(UIKit::UIColor::clear());
    const auto& hosted = hosting_->view();
    hosted->setBackgroundColor(UIKit::UIColor::clear());
    hosted->setFrame(container_->bounds());
    container_->addSubview(hosted);
    pinToEdges(hosted, container_);
    host->addSubview(container_);
    pinToEdges(container_, host);
}

std::shared_ptr<LoadingOverlayPresenter> LoadingOverlayPresenter::make(std::shared_ptr<Dispatch::Scheduler> clock,
                                                                       HostProvider defaultHost) {
    return std::shared_ptr<LoadingOverlayPresenter>(
        new LoadingOverlayPresenter(std::move(clock), std::move(defaultHost)));
}

void LoadingOverlayPresenter::show(std::shared_ptr<UIKit::UIView> host) {
    if (current_) {
        current_->container_->removeFromSuperview();
        current_.reset();
    }
    for (const auto& fading : fadingOut_) {
        if (auto removal = fading->removal_.lock()) removal->cancel();
        fading->container_->removeFromSuperview();
    }
    fadingOut_.clear();

    if (!host && defaultHost_) host = defaultHost_();
    if (!host) return;

    auto presentation = std::make_shared<Presentation>(host);
    current_ = presentation;
    // Loading turns on at the next turn, and only while this presentation is still the one showing:
    // a hide in the same turn must not bring the blocker back over a fading overlay.
    std::weak_ptr<Presentation> weakPresentation = presentation;
    std::weak_ptr<LoadingOverlayPresenter> weakSelf = weak_from_this();
    Dispatch::MainQueue::shared()->async([weakPresentation, weakSelf] {
        auto p = weakPresentation.lock();
        auto self = weakSelf.lock();
        if (p && self && self->current_ == p) p->activate();
    });
}

void LoadingOverlayPresenter::hide() {
    if (!current_) return;
    std::shared_ptr<Presentation> presentation = std::move(current_);
    current_.reset();
    presentation->container_->setTakesTouches(false);  // touches reach the host's views from now on
    presentation->model_->isLoading.set(false);
    fadingOut_.push_back(presentation);
    scheduleRemoval(presentation);
}

void LoadingOverlayPresenter::scheduleRemoval(const std::shared_ptr<Presentation>& presentation) {
    std::weak_ptr<LoadingOverlayPresenter> weakSelf = weak_from_this();
    // The pending action holds the presentation strongly: it lives until its removal has run.
    presentation->removal_ = clock_->scheduleAfter(removalDelay, [presentation, weakSelf] {
        Dispatch::MainQueue::shared()->async([presentation, weakSelf] {
            presentation->container_->removeFromSuperview();
            if (auto self = weakSelf.lock()) {
                auto& list = self->fadingOut_;
                list.erase(std::remove(list.begin(), list.end(), presentation), list.end());
            }
        });
    });
}

}  // namespace VurizUI
