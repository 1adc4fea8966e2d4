/*
 * Wraps a horizontally paging collection view for declarative UI and keeps its centered item in
 * step with a bound index. A swipe travels from visibleItemsChanged() through
 * updateCenteredIndex() into the binding; a change of the binding arrives in
 * updateUIViewController() and becomes a scroll. Two pieces of coordinator state stop these paths
 * from feeding each other: isInternalScroll marks an index that came from a swipe, and
 * isProgrammaticallyScrollingID silences index reports while code moves the view. Neither path
 * acts until willDisplayCell() has done the initial scroll.
 */
#include "Paging/PagingCoordinator.h"

#include <atomic>
#include <chrono>
#include <cmath>

#include "Dispatch/MainQueue.h"

namespace VurizUI::detail {

using namespace DeclarativeUI;
using UIKit::IndexPath;
using UIKit::UICollectionView;
using UIKit::UICollectionViewController;
using UIKit::UICollectionViewScrollPosition;

namespace {

// Registration and dequeuing share this identifier, and a mismatch makes the dequeue fail.
constexpr const char* kReuseIdentifier = "Cell";
// How long index reports stay silenced after a layout change, and below after an animated scroll,
// so that intermediate positions aren't written to the binding.
constexpr auto kLayoutChangeHold = std::chrono::milliseconds(300);
constexpr auto kBoundScrollHold = std::chrono::milliseconds(400);

void onMain(std::function<void()> job) { Dispatch::MainQueue::shared()->async(std::move(job)); }

void afterOnMain(std::chrono::milliseconds delay, std::function<void()> job) {
    Dispatch::MainQueue::shared()->asyncAfter(delay, std::move(job));
}

// Clears the coordinator's token when it still holds `token` (a newer scroll keeps its own).
void clearToken(PagingCoordinator& coordinator, ScrollToken token) {
    if (coordinator.isProgrammaticallyScrollingID == token) coordinator.isProgrammaticallyScrollingID.reset();
}

}  // namespace

// The counter hands out 1, then 2, and so on, so two scrolls don't share a token and a delayed
// cleanup can tell its own from a newer one.
ScrollToken ScrollToken::make() {
    static std::atomic<std::uint64_t> next{1};
    return {next.fetch_add(1)};
}

// ---- Coordinator -----------------------------------------------------------------------------------

PagingCoordinator::PagingCoordinator(const CollectionViewWrapper& wrapper)
    : elements(wrapper.elements),
      elementSize(wrapper.elementSize),
      spacing(wrapper.spacing),
      centeredIndex(wrapper.centeredIndex) {}

int PagingCoordinator::numberOfItemsInSection(UICollectionView&, int) { return static_cast<int>(elements.count); }

// Fills the cell from a controller cached by index path and makes that controller a child of the
// collection view's controller.
std::shared_ptr<UIKit::UICollectionViewCell> PagingCoordinator::cellForItemAtIndexPath(UICollectionView& collectionView,
                                                                                       const IndexPath& indexPath) {
    // The cast relies on makeUIViewController() registering HostingCell under this identifier.
    auto cell = std::static_pointer_cast<HostingCell>(collectionView.dequeueReusableCell(kReuseIdentifier, indexPath));
    cell->setBackgroundColor(UIKit::UIColor::clear());
    // An index outside the current elements yields an empty cell instead of a makeView() call with
    // a bad index.
    if (indexPath.item < 0 || static_cast<std::size_t>(indexPath.item) >= elements.count) return cell;
    auto controller = hostingController(indexPath, elements.makeView(static_cast<std::size_t>(indexPath.item)));
    cell->host(controller);
    // A cached controller is normally a child already, so the containment calls run just when the
    // parent differs.
    if (auto parent = viewController.lock(); parent && controller->parentViewController() != parent) {
        controller->removeFromParentViewController();
        parent->addChildViewController(controller);
        controller->didMoveToParentViewController(parent);
    }
    return cell;
}

// The first cell about to appear shows that the collection view has items, so the initial position
// is set here, without animation. A bound index out of range skips the scroll, but the flag is
// still set and index reports begin.
void PagingCoordinator::willDisplayCell(UICollectionView& collectionView, UIKit::UICollectionViewCell&,
                                        const IndexPath&) {
    if (hasPerformedInitialScroll) return;
    isProgrammaticallyScrollingID = ScrollToken::make();
    const int target = centeredIndex.get();
    if (target >= 0 && target < collectionView.numberOfItemsInSection(0)) {
        collectionView.scrollToItem(IndexPath::forItem(target, 0), UICollectionViewScrollPosition::centeredHorizontally,
                                    false);
    }
    hasPerformedInitialScroll = true;
    isProgrammaticallyScrollingID.reset();
}

// Reuses the controller at a position and swaps its root view. The key is the position, not the
// element: if elements shift, the controller for item 2 receives the view of whichever element is
// now item 2.
std::shared_ptr<UIHostingController> PagingCoordinator::hostingController(const IndexPath& indexPath, View rootView) {
    if (auto it = hostingControllers.find(indexPath); it != hostingControllers.end()) {
        it->second->setRootView(std::move(rootView));
        return it->second;
    }
    auto controller = std::make_shared<UIHostingController>(std::move(rootView));
    controller->view()->setBackgroundColor(UIKit::UIColor::clear());
    controller->view()->setTranslatesAutoresizingMaskIntoConstraints(false);
    hostingControllers.emplace(indexPath, controller);
    return controller;
}

// Passes a swipe's result to the binding. Reports are dropped before the initial scroll, during a
// programmatic one, and when the index is unchanged.
void PagingCoordinator::updateCenteredIndex(int index) {
    if (!hasPerformedInitialScroll) return;
    if (isProgrammaticallyScrollingID) return;
    if (centeredIndex.get() == index) return;
    // Both fields are set before the binding, because writing it can trigger
    // updateUIViewController(), which reads them to decide that no scroll is needed.
    isInternalScroll = true;
    lastScrolledToIndex = index;
    centeredIndex.set(index);
}

// Finds the item whose middle is nearest the middle of the visible area. With offset 300 and width
// 300 the reference is 450; items with middles at 150, 460 and 770 are 300, 10 and 320 away, so
// the second one wins.
void PagingCoordinator::visibleItemsChanged(const std::vector<UIKit::NSCollectionLayoutVisibleItem>& items,
                                            CGPoint offset, const UIKit::NSCollectionLayoutEnvironment& environment) {
    // front() below needs at least one item.
    if (items.empty()) return;
    const CGFloat reference = offset.x + environment.container.contentSize.width / 2;
    const UIKit::NSCollectionLayoutVisibleItem* best = &items.front();
    CGFloat bestDistance = std::abs(best->frame.midX() - reference);
    for (const auto& item : items) {
        const CGFloat distance = std::abs(item.frame.midX() - reference);
        // The strict comparison lets the earlier item in the list win a tie.
        if (distance < bestDistance) {
            best = &item;
            bestDistance = distance;
        }
    }
    const int index = best->indexPath.item;
    // The layout can report items from before a reload, so the index is checked against the
    // current elements.
    if (index >= 0 && static_cast<std::size_t>(index) < elements.count) updateCenteredIndex(index);
}

// ---- Representable ---------------------------------------------------------------------------------

std::shared_ptr<PagingCoordinator> CollectionViewWrapper::makeCoordinator() const {
    return std::make_shared<PagingCoordinator>(*this);
}

std::shared_ptr<UIKit::UICollectionViewCompositionalLayout> CollectionViewWrapper::makeLayout(
    const std::shared_ptr<PagingCoordinator>& coordinator) const {
    using namespace UIKit;
    // Item and group share one size, so a group holds a single element and group paging moves one
    // element at a time.
    const NSCollectionLayoutSize size{NSCollectionLayoutDimension::absolute(elementSize.width),
                                      NSCollectionLayoutDimension::absolute(elementSize.height)};
    auto group = NSCollectionLayoutGroup::horizontal(size, {NSCollectionLayoutItem::make(size)});
    auto section = NSCollectionLayoutSection::make(group);
    section->setOrthogonalScrollingBehavior(UICollectionLayoutSectionOrthogonalScrollingBehavior::groupPagingCentered);
    section->setInterGroupSpacing(spacing);
    // The section keeps the handler, so a weak reference avoids prolonging the coordinator's life;
    // once it is gone the handler does nothing.
    std::weak_ptr<PagingCoordinator> weak = coordinator;
    section->setVisibleItemsInvalidationHandler([weak](const std::vector<NSCollectionLayoutVisibleItem>& items,
                                                       CGPoint offset,
                                                       const NSCollectionLayoutEnvironment& environment) {
        if (auto c = weak.lock()) c->visibleItemsChanged(items, offset, environment);
    });
    return std::make_shared<UICollectionViewCompositionalLayout>(section);
}

std::shared_ptr<UICollectionViewController> CollectionViewWrapper::makeUIViewController(const Context& context) const {
    auto controller = std::make_shared<UICollectionViewController>(makeLayout(context.coordinator));
    auto collectionView = controller->collectionView();
    collectionView->setDelegate(context.coordinator);
    collectionView->setDataSource(context.coordinator);
    collectionView->setShowsHorizontalScrollIndicator(false);
    collectionView->setBackgroundColor(UIKit::UIColor::clear());
    // Lets neighbouring items stay visible where they reach past the view's bounds.
    collectionView->setClipsToBounds(false);
    collectionView->setBounces(false);
    collectionView->setContentInsetAdjustmentBehavior(UIKit::UIScrollViewContentInsetAdjustmentBehavior::never);
    collectionView->registerClass<HostingCell>(kReuseIdentifier);
    // cellForItemAtIndexPath() uses this as the parent for hosting controllers.
    context.coordinator->viewController = controller;
    return controller;
}

// Brings the coordinator up to date, reloads, then does at most one of two things: scroll to a
// changed bound index, or re-center after a count change.
void CollectionViewWrapper::updateUIViewController(UICollectionViewController& controller,
                                                   const Context& context) const {
    PagingCoordinator& coordinator = *context.coordinator;
    // Must be read before the new elements overwrite the old ones.
    const std::size_t oldCount = coordinator.elements.count;
    const std::size_t newCount = elements.count;
    coordinator.elements = elements;
    coordinator.centeredIndex = centeredIndex;

    refreshLayoutIfNeeded(controller, context);

    const bool isEmpty = coordinator.elements.count == 0;
    const bool countChanged = oldCount != newCount && coordinator.hasPerformedInitialScroll && !isEmpty;
    // A swipe from 1 to 2 leaves lastScrolledToIndex at 2 and sets isInternalScroll, so the
    // resulting update doesn't scroll. If the owner later sets 5, then 2 differs from 5 and a
    // scroll follows. A count change takes precedence, since the bound index may no longer exist.
    const bool needsScroll =
        !isEmpty && coordinator.hasPerformedInitialScroll &&
        (!coordinator.lastScrolledToIndex || *coordinator.lastScrolledToIndex != coordinator.centeredIndex.get()) &&
        !coordinator.isInternalScroll && !countChanged;
    std::optional<ScrollToken> token;
    if (needsScroll) {
        token = ScrollToken::make();
        // Set before reloadData(), so layout callbacks caused by the reload can't overwrite the
        // newly bound index with the old position.
        coordinator.isProgrammaticallyScrollingID = token;
    }
    controller.collectionView()->reloadData();
    if (needsScroll) {
        scrollToBoundIndex(controller, context, *token);
    } else if (countChanged) {
        reconcileAfterCountChange(controller, context);
    }
    // The mark covers a single update; left set, it would suppress the next scroll requested
    // through the binding.
    coordinator.isInternalScroll = false;
}

// Replaces the layout when the element size or spacing differs from the coordinator's copy. The
// lazy mode stops there, while the other path also re-centers the bound item.
void CollectionViewWrapper::refreshLayoutIfNeeded(UICollectionViewController& controller,
                                                  const Context& context) const {
    PagingCoordinator& coordinator = *context.coordinator;
    if (coordinator.elementSize.width == elementSize.width && coordinator.elementSize.height == elementSize.height &&
        coordinator.spacing == spacing) {
        return;
    }
    coordinator.elementSize = elementSize;
    coordinator.spacing = spacing;
    auto layout = makeLayout(context.coordinator);
    auto collectionView = controller.collectionView();
    if (contentMode == HorizontalPagingContentMode::lazy) {
        collectionView->setCollectionViewLayout(layout, false);
        return;
    }
    // A new size moves the items under an unchanged offset. With no spacing and pages as wide as
    // the view, item 2 sits at 600 for width 300 but at 800 for width 400, so the scroll has to be
    // repeated while reports are silenced.
    const ScrollToken token = ScrollToken::make();
    coordinator.isProgrammaticallyScrollingID = token;
    const int target = coordinator.centeredIndex.get();
    UIKit::UIView::performWithoutAnimation([&] {
        collectionView->setCollectionViewLayout(layout, false);
        collectionView->layoutIfNeeded();
        const int n = collectionView->numberOfItemsInSection(0);
        if (n >= 1 && target >= 0 && target < n) {
            collectionView->scrollToItem(IndexPath::forItem(target, 0),
                                         UICollectionViewScrollPosition::centeredHorizontally, false);
        }
    });
    // The hold starts from a later main-queue job, after the current update. Capturing the context
    // by value keeps the coordinator alive until then.
    onMain([context, token] {
        afterOnMain(kLayoutChangeHold, [context, token] { clearToken(*context.coordinator, token); });
    });
}

void CollectionViewWrapper::scrollToBoundIndex(UICollectionViewController& controller, const Context& context,
                                               ScrollToken token) const {
    PagingCoordinator& coordinator = *context.coordinator;
    const int target = coordinator.centeredIndex.get();
    // Recorded at once, so another update arriving before the queued scroll doesn't request the
    // same one again.
    coordinator.lastScrolledToIndex = target;
    // Keeps the controller alive until the queued job has run.
    auto keep = std::static_pointer_cast<UICollectionViewController>(controller.shared_from_this());
    onMain([context, keep, token, target] {
        auto collectionView = keep->collectionView();
        const int n = collectionView->numberOfItemsInSection(0);
        // Checked when the job runs, since the item count may have changed since it was queued.
        // The token must be released here too, or swipes would stop reaching the binding.
        if (target < 0 || target >= n) {
            clearToken(*context.coordinator, token);
            return;
        }
        collectionView->scrollToItem(IndexPath::forItem(target, 0),
                                     UICollectionViewScrollPosition::centeredHorizontally, true);
        afterOnMain(kBoundScrollHold, [context, token] { clearToken(*context.coordinator, token); });
    });
}

// Moves the bound index into the new range and centers it without animation. The caller rules out
// an empty list, so last is at least 0; with 3 elements and a bound index of 5, last is 2 and the
// index becomes 2.
void CollectionViewWrapper::reconcileAfterCountChange(UICollectionViewController& controller,
                                                      const Context& context) const {
    PagingCoordinator& coordinator = *context.coordinator;
    const ScrollToken token = ScrollToken::make();
    coordinator.isProgrammaticallyScrollingID = token;
    const int last = static_cast<int>(coordinator.elements.count) - 1;
    const int clamped = std::min(std::max(coordinator.centeredIndex.get(), 0), last);
    // Recorded before the binding is corrected, so the update caused by that correction finds the
    // index already handled.
    coordinator.lastScrolledToIndex = clamped;
    if (clamped != coordinator.centeredIndex.get()) {
        // Deferred, so the bound state isn't changed in the middle of the update that is reading
        // it.
        onMain([binding = coordinator.centeredIndex, clamped] { binding.set(clamped); });
    }
    auto collectionView = controller.collectionView();
    UIKit::UIView::performWithoutAnimation([&] {
        // Applies the reload first, so the scroll works with the new items' positions.
        collectionView->layoutIfNeeded();
        if (clamped < collectionView->numberOfItemsInSection(0)) {
            collectionView->scrollToItem(IndexPath::forItem(clamped, 0),
                                         UICollectionViewScrollPosition::centeredHorizontally, false);
        }
    });
    // The scroll isn't animated, so the token is released in the next queued job without a hold
    // time.
    onMain([context, token] { clearToken(*context.coordinator, token); });
}

// ---- Cell ------------------------------------------------------------------------------------------

void HostingCell::host(const std::shared_ptr<UIHostingController>& controller) {
    const auto& hosted = controller->view();
    hosted->removeFromSuperview();
    const auto& content = contentView();
    content->addSubview(hosted);
    UIKit::NSLayoutConstraint::activate({
        hosted->topAnchor().constraint(content->topAnchor()),
        hosted->leadingAnchor().constraint(content->leadingAnchor()),
        hosted->trailingAnchor().constraint(content->trailingAnchor()),
        hosted->bottomAnchor().constraint(content->bottomAnchor()),
    });
}

void HostingCell::prepareForReuse() {
    UIKit::UICollectionViewCell::prepareForReuse();
    // A copy of the list, because removing views changes the original while the loop runs. The
    // controllers stay cached in the coordinator; just their views leave the cell.
    const auto hosted = contentView()->subviews();
    for (const auto& view : hosted) view->removeFromSuperview();
}

}  // namespace VurizUI::detail
