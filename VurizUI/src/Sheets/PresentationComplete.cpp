/*
 * Runs an action once a view has finished appearing on screen. It places a clear view controller
 * behind the view and relies on UIKit's viewDidAppear, which comes after the transition, to call
 * the action. The action travels from the modifier through the representable to the controller.
 */
#include "VurizUI/Sheets/PresentationComplete.h"

#include <memory>
#include <utility>

#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/UIViewControllerRepresentable.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIViewController.h"

namespace VurizUI {

namespace {

// The invisible controller behind the view: runs its action each time it has appeared.
class PresentationCompleteReportingController final : public UIKit::UIViewController {
public:
    using UIKit::UIViewController::UIViewController;

    std::function<void()> onDidAppear;

    void viewDidLoad() override {
        UIKit::UIViewController::viewDidLoad();
        view()->setBackgroundColor(UIKit::UIColor::clear());
        // Keeps the clear view from taking touches.
        view()->setUserInteractionEnabled(false);
    }
    void viewDidAppear(UIKit::Animated animated) override {
        UIKit::UIViewController::viewDidAppear(animated);
        if (onDidAppear) {
            // Calling a copy keeps the running closure alive even if onDidAppear is reassigned
            // meanwhile.
            const auto action = onDidAppear;  // the action may replace itself
            action();
        }
    }
};

// Hosts the reporting controller; every update hands it the current action.
struct PresentationCompleteReporter
    : DeclarativeUI::UIViewControllerRepresentable<PresentationCompleteReporter,
                                                   PresentationCompleteReportingController> {
    std::function<void()> onPresentationComplete;

    std::shared_ptr<PresentationCompleteReportingController> makeUIViewController(const Context&) const {
        auto controller = std::make_shared<PresentationCompleteReportingController>();
        controller->onDidAppear = onPresentationComplete;
        return controller;
    }
    void updateUIViewController(PresentationCompleteReportingController& controller, const Context&) const {
        // Replacing the stored action does not run it; the newest one is used at the next
        // appearance.
        controller.onDidAppear = onPresentationComplete;
    }
};

}  // namespace

namespace ViewExt {

DeclarativeUI::View onPresentationComplete(const DeclarativeUI::View& view, std::function<void()> action) {
    // A background takes its size from the view in front, so the reporter leaves the layout
    // unchanged.
    return view.background(PresentationCompleteReporter{.onPresentationComplete = std::move(action)},
                           DeclarativeUI::Alignment::center());
}

}  // namespace ViewExt
}  // namespace VurizUI
