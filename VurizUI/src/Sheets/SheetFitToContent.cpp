/*
 * Sizes a sheet to its content by turning measured heights into presentation detents.
 * SheetFitToContent::body watches the content's size and passes it to SheetFitState::report, which
 * updates the offered heights and the selection; that state change makes body run again with the
 * new detents. With animation on, the old and new heights are offered together for a while, then
 * settle drops the old one. For a UIKit controller, PreferredContentSizeView first measures the
 * controller's view and frames it, so the same size path applies. Waits still pending when the
 * sheet disappears are ended by cancelWaits.
 */
#include "VurizUI/Sheets/SheetFitToContent.h"

#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DeclarativeUI/Presentation.h"
#include "DeclarativeUI/State.h"
#include "DeclarativeUI/UIViewControllerRepresentable.h"
#include "Dispatch/MainQueue.h"
#include "Dispatch/WorkItem.h"
#include "Foundation/UUID.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIDevice.h"
#include "UIKit/UIView.h"
#include "UIKit/UIViewController.h"
#include "VurizUI/Modifiers/Backport.h"
#include "VurizUI/Modifiers/GeometryObservers.h"

namespace VurizUI {

using namespace DeclarativeUI;

namespace {

// The sheet's preferred corner radius, in points.
constexpr CGFloat kSheetFitCornerRadius = 32;

// The sheet's view state: the selected detent, the height of the last animated change, the offered
// heights by key, and the waits still running.
class SheetFitState final : public ObservableObject {
public:
    SheetFitState() = default;
    // Rests at `height` until the first report.
    explicit SheetFitState(CGFloat height)
        : selectedDetent(PresentationDetent::height(height)),
          currentHeight(height),
          possibleHeights{{std::string(SheetFitToContent::currentKey), height}} {}

    PresentationDetent selectedDetent = PresentationDetent::height(infinity);
    // Read by settle, so that overlapping changes end at the newest height and not at the height
    // of whichever wait happens to finish.
    CGFloat currentHeight = infinity;
    std::map<std::string, CGFloat> possibleHeights{{std::string(SheetFitToContent::currentKey), infinity}};

    // Takes one measured height. Without animation, the "current" entry and the selection are
    // replaced at once. With animation, the height is added under its own key beside the old one:
    // going from 300 to 500, the detents become {300, 500} with 500 selected, and after the wait
    // settle leaves {500}.
    static void report(const std::shared_ptr<SheetFitState>& state, CGFloat height, bool animated) {
        if (!animated) {
            state->objectWillChange();
            state->possibleHeights[std::string(SheetFitToContent::currentKey)] = height;
            state->selectedDetent = PresentationDetent::height(height);
            return;
        }
        // A key per change lets several changes overlap, even two to the same height, while each
        // wait removes just its own entry.
        const std::string key = Foundation::UUID().uuidString();
        std::weak_ptr<SheetFitState> weak = state;
        Dispatch::MainQueue::shared()->async([weak, key, height] {
            auto self = weak.lock();
            if (!self) return;
            self->objectWillChange();
            self->possibleHeights[key] = height;
            self->selectedDetent = PresentationDetent::height(height);
            self->currentHeight = height;
            // The old height stays on offer until this wait ends, so the sheet has both ends of
            // the move. The item is kept by key for cancelWaits to find.
            self->waits_[key] = Dispatch::MainQueue::shared()->asyncAfter(
                std::chrono::duration_cast<Dispatch::Duration>(
                    std::chrono::duration<double>(SheetFitToContent::animationSeconds)),
                [weak, key] {
                    if (auto owner = weak.lock()) owner->settle(key);
                });
        });
    }

    // Ends every running wait now, as if it had finished.
    void cancelWaits() {
        // settle erases from waits_, so the loop walks a moved-out map; erasing from the map being
        // walked would invalidate the iterator in use.
        auto waits = std::move(waits_);
        waits_.clear();
        for (auto& [key, item] : waits) {
            item->cancel();
            settle(key);
        }
    }

    std::vector<PresentationDetent> detents() const {
        // The set sorts the heights and merges equal ones, so two keys at 500 give one detent.
        std::set<CGFloat> heights;
        for (const auto& [key, height] : possibleHeights) heights.insert(height);
        std::vector<PresentationDetent> result;
        for (CGFloat height : heights) result.push_back(PresentationDetent::height(height));
        return result;
    }

    void select(const PresentationDetent& detent) {
        objectWillChange();
        selectedDetent = detent;
    }

private:
    // The end of one animated change: "current" takes the latest height, the change's key goes.
    void settle(const std::string& key) {
        objectWillChange();
        waits_.erase(key);
        // Takes currentHeight, not the height stored under this key: if 500 and then 400 were
        // reported, the end of the 500 wait already sets "current" to 400.
        possibleHeights[std::string(SheetFitToContent::currentKey)] = currentHeight;
        possibleHeights.erase(key);
    }

    std::map<std::string, std::shared_ptr<Dispatch::WorkItem>> waits_;
};

// Hands the given controller to the view framework and, after every update, measures its view on
// the main queue's next turn, writing a new height above 0 into `measuredHeight`.
struct ViewControllerHeightRepresentable
    : UIViewControllerRepresentable<ViewControllerHeightRepresentable, UIKit::UIViewController> {
    std::shared_ptr<UIKit::UIViewController> viewController;
    Binding<CGFloat> measuredHeight;

    std::shared_ptr<UIKit::UIViewController> makeUIViewController(const Context&) const { return viewController; }

    void updateUIViewController(UIKit::UIViewController& controller, const Context&) const {
        const std::weak_ptr<UIKit::UIViewController> weak = controller.weak_from_this();
        Dispatch::MainQueue::shared()->async([weak, binding = measuredHeight] {
            const auto measured = weak.lock();
            if (!measured) return;
            const auto view = measured->view();
            CGFloat width = view->bounds().width();
            // A view that has not been laid out yet has no width, and fitting to 0 would give a
            // meaningless height, so the screen's width is used.
            if (width <= 0) width = UIKit::UIScreen::main().bounds().width();
            // The width is required and the height has the low fitting priority, so the result is
            // the smallest height the constraints allow at that width.
            const CGFloat height =
                view->systemLayoutSizeFitting({width, UIKit::UIView::layoutFittingCompressedSize.height},
                                              UIKit::UILayoutPriority::required(),
                                              UIKit::UILayoutPriority::fittingSizeLevel())
                    .height;
            // Writing the binding brings another update and so another measurement; the comparison
            // ends that cycle once the height is stable.
            if (height > 0 && height != binding.get()) binding.set(height);
        });
    }
};

}  // namespace

View PreferredContentSizeView::body(Context& context) const {
    if (!viewController) return EmptyView();
    const auto height = context.state(CGFloat(0));
    View hosted =
        ViewControllerHeightRepresentable{.viewController = viewController, .measuredHeight = height.binding()};
    if (height.get() > 0) return hosted.frame(std::nullopt, height.get());
    return hosted;
}

SheetFitToContent SheetFitToContent::forViewController(std::shared_ptr<UIKit::UIViewController> viewController,
                                                       bool prefersGrabberVisible) {
    const CGFloat preferred = viewController ? viewController->preferredContentSize().height : 0;
    SheetFitToContent sheet(prefersGrabberVisible, false, SheetBackgroundOwnership::standard, true,
                            [viewController] { return View(PreferredContentSizeView{viewController}); });
    // A preferred height gives the sheet its first detent before anything is measured. With none,
    // or with a null controller, initialHeight is left untouched.
    if (preferred > 0) sheet.initialHeight = preferred;
    return sheet;
}

SheetFitToContent::SheetFitToContent(bool prefersGrabberVisible, bool animateHeightChanges,
                                     SheetBackgroundOwnership backgroundOwnership, bool measuresIdealHeight,
                                     std::function<View()> content)
    : prefersGrabberVisible(prefersGrabberVisible),
      animateHeightChanges(animateHeightChanges),
      backgroundOwnership(backgroundOwnership),
      measuresIdealHeight(measuresIdealHeight),
      content(std::move(content)) {}

View SheetFitToContent::body(Context& context) const {
    auto state = context.stateObject<SheetFitState>([start = initialHeight] {
        return start ? std::make_shared<SheetFitState>(*start) : std::make_shared<SheetFitState>();
    });
    View sheet = (content ? content() : View(EmptyView())).environment<IsSizedToFitSheetKey>(true);
    // Lets the content take its ideal height instead of the height the present detent offers;
    // otherwise the measurement would follow the sheet's own size.
    if (measuresIdealHeight) sheet = sheet.fixedSize({.horizontal = false, .vertical = true});
    const bool animated = animateHeightChanges;
    std::weak_ptr<SheetFitState> weak = state;
    sheet = ViewExt::onSizeChange(sheet, 1, [weak, animated](CGSize size) {
        if (auto s = weak.lock()) SheetFitState::report(s, size.height, animated);
    });
    Binding<PresentationDetent> selection([state] { return state->selectedDetent; },
                                          [weak](PresentationDetent detent) {
                                              if (auto s = weak.lock()) s->select(detent);
                                          });
    sheet = sheet.presentationDetents(state->detents(), std::move(selection))
                .presentationDragIndicator(prefersGrabberVisible ? Visibility::visible : Visibility::hidden);
    sheet = ViewExt::backportPresentationCornerRadius(sheet, kSheetFitCornerRadius);
    if (backgroundOwnership == SheetBackgroundOwnership::standard) {
        sheet = ViewExt::sheetPresentationBackground(sheet);
    }
    // Held strongly: the framework lets go of the content's state before it runs disappear actions, and
    // a weak hold would leave the waits running.
    return sheet.onDisappear([state] { state->cancelWaits(); });
}

}  // namespace VurizUI
