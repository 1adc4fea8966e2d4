// LoadingOverlayPresenter: puts the loading overlay over a UIKit view hierarchy. `show` adds a
// transparent container hosting the overlay on top of a host view and turns loading on at the next
// turn of the main queue; `hide` fades the overlay out and removes the container 0.15 s later on the
// presenter's clock. At most one overlay shows; a new `show` clears the one showing and every one
// still fading out at once. Main-thread only; hold it by `std::shared_ptr` (`make`).
//   auto presenter = LoadingOverlayPresenter::make(scheduler, [] { return keyWindow(); });
//   presenter->show(view);  ...  presenter->hide();
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "DeclarativeUI/State.h"
#include "DeclarativeUI/UIHostingController.h"
#include "Dispatch/Scheduler.h"
#include "UIKit/UIView.h"

namespace VurizUI {

class LoadingOverlayPresenter : public std::enable_shared_from_this<LoadingOverlayPresenter> {
public:
    // How long a hidden overlay stays in the host while it fades out.
    static constexpr Dispatch::Duration removalDelay = std::chrono::milliseconds(150);

    // Drives one hosted overlay.
    class Model : public DeclarativeUI::ObservableObject {
    public:
        DeclarativeUI::Published<bool> isLoading{*this, false};
    };

    // The transparent view added to the host: it takes every touch inside it (so the host's views
    // get none) until it is told to let them through, as a fading overlay does.
    class ContainerView : public UIKit::UIView {
    public:
        using UIKit::UIView::UIView;
        bool takesTouches() const { return takesTouches_; }
        void setTakesTouches(bool takes) { takesTouches_ = takes; }
        std::shared_ptr<UIKit::UIView> hitTest(UIKit::CGPoint point) override {
            return takesTouches_ ? UIKit::UIView::hitTest(point) : nullptr;
        }

    private:
        bool takesTouches_ = true;
    };

    // One shown overlay: the container in the host, its model, and its pending removal.
    class Presentation {
    public:
        explicit Presentation(const std::shared_ptr<UIKit::UIView>& host);
        const std::shared_ptr<ContainerView>& container() const { return container_; }
        const std::shared_ptr<Model>& model() const { return model_; }
        const std::shared_ptr<DeclarativeUI::UIHostingController>& hosting() const { return hosting_; }
        void activate() { model_->isLoading.set(true); }

    private:
        friend class LoadingOverlayPresenter;
        std::shared_ptr<ContainerView> container_;
        std::shared_ptr<Model> model_;
        // Weak: the pending action holds the presentation, and the clock holds the action.
        std::weak_ptr<Dispatch::ScheduledAction> removal_;
        std::shared_ptr<DeclarativeUI::UIHostingController> hosting_;
    };

    using HostProvider = std::function<std::shared_ptr<UIKit::UIView>()>;

    // `clock` times the removals; `defaultHost` gives the host when `show` gets none.
    static std::shared_ptr<LoadingOverlayPresenter> make(std::shared_ptr<Dispatch::Scheduler> clock,
                                                         HostProvider defaultHost);

    void show(std::shared_ptr<UIKit::UIView> host = nullptr);
    void hide();

    const std::shared_ptr<Presentation>& current() const { return current_; }
    const std::vector<std::shared_ptr<Presentation>>& fadingOut() const { return fadingOut_; }

private:
    LoadingOverlayPresenter(std::shared_ptr<Dispatch::Scheduler> clock, HostProvider defaultHost)
        : clock_(std::move(clock)), defaultHost_(std::move(defaultHost)) {}
    void scheduleRemoval(const std::shared_ptr<Presentation>& presentation);

    std::shared_ptr<Presentation> current_;
    std::vector<std::shared_ptr<Presentation>> fadingOut_;
    std::shared_ptr<Dispatch::Scheduler> clock_;
    HostProvider defaultHost_;
};

}  // namespace VurizUI
