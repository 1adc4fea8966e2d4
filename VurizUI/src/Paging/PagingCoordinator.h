// The UIKit side of HorizontalPagingView: the representable that owns the collection view controller,
// its coordinator (data source, delegate and the keeper of the binding), and the cell that hosts an
// element view.
//
// The coordinator is a state machine over four fields: `hasPerformedInitialScroll` (set at the first
// cell display), `isProgrammaticallyScrollingID` (a token held while the view scrolls on its own; a
// job clears it only while it still holds that job's token), `isInternalScroll` (the binding was just
// written by a swipe) and `lastScrolledToIndex`. The centred-item rule writes the binding only while
// no token is held and the initial scroll has happened. All work runs on the main thread; the delayed
// jobs go to the main queue.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "DeclarativeUI/UIHostingController.h"
#include "DeclarativeUI/UIViewControllerRepresentable.h"
#include "UIKit/UICollectionViewController.h"
#include "VurizUI/Paging/HorizontalPagingView.h"

namespace VurizUI::detail {

// Identifies one programmatic scroll: every new scroll gets a token no earlier scroll had.
struct ScrollToken {
    std::uint64_t value = 0;
    static ScrollToken make();
    friend bool operator==(const ScrollToken&, const ScrollToken&) = default;
};

struct CollectionViewWrapper;

class PagingCoordinator final : public UIKit::UICollectionViewDataSource, public UIKit::UICollectionViewDelegate {
public:
    explicit PagingCoordinator(const CollectionViewWrapper& wrapper);

    PagingElements elements;  // the elements and their view builder
    DeclarativeUI::CGSize elementSize;
    DeclarativeUI::CGFloat spacing = 0;
    DeclarativeUI::Binding<int> centeredIndex;
    std::weak_ptr<UIKit::UIViewController> viewController;
    std::optional<int> lastScrolledToIndex;
    bool isInternalScroll = false;
    bool hasPerformedInitialScroll = false;
    std::unordered_map<UIKit::IndexPath, std::shared_ptr<DeclarativeUI::UIHostingController>> hostingControllers;
    std::optional<ScrollToken> isProgrammaticallyScrollingID;

    // Returns the number of elements, whatever the section.
    int numberOfItemsInSection(UIKit::UICollectionView& collectionView, int section) override;
    // Returns a hosting cell showing the element's view; an empty cell for an item the elements no
    // longer hold (a layout pass between a shrink of the elements and the reload asks for them).
    std::shared_ptr<UIKit::UICollectionViewCell> cellForItemAtIndexPath(UIKit::UICollectionView& collectionView,
                                                                        const UIKit::IndexPath& indexPath) override;
    // Performs the initial scroll to the bound index at the first display of any cell.
    void willDisplayCell(UIKit::UICollectionView& collectionView, UIKit::UICollectionViewCell& cell,
                         const UIKit::IndexPath& indexPath) override;
    // Returns the cached hosting controller of the index path with its root view replaced, or a new one.
    std::shared_ptr<DeclarativeUI::UIHostingController> hostingController(const UIKit::IndexPath& indexPath,
                                                                          DeclarativeUI::View rootView);
    // Writes a swipe's centred index to the binding, unless suppressed.
    void updateCenteredIndex(int index);
    // Applies the centred-item rule to a layout pass's visible items.
    void visibleItemsChanged(const std::vector<UIKit::NSCollectionLayoutVisibleItem>& items,
                             DeclarativeUI::CGPoint offset, const UIKit::NSCollectionLayoutEnvironment& environment);
};

// The representable: makes and updates the collection view controller.
struct CollectionViewWrapper
    : DeclarativeUI::UIViewControllerRepresentable<CollectionViewWrapper, UIKit::UICollectionViewController,
                                                   PagingCoordinator> {
    PagingElements elements;
    DeclarativeUI::CGSize elementSize;
    DeclarativeUI::CGFloat spacing = 0;
    HorizontalPagingContentMode contentMode = HorizontalPagingContentMode::lazy;
    DeclarativeUI::Binding<int> centeredIndex;

    std::shared_ptr<PagingCoordinator> makeCoordinator() const;
    std::shared_ptr<UIKit::UICollectionViewController> makeUIViewController(const Context& context) const;
    void updateUIViewController(UIKit::UICollectionViewController& controller, const Context& context) const;

    // Returns a group-paging-centred layout of this wrapper's size and spacing whose visible-items
    // handler holds `coordinator` weakly.
    std::shared_ptr<UIKit::UICollectionViewCompositionalLayout> makeLayout(
        const std::shared_ptr<PagingCoordinator>& coordinator) const;

private:
    void refreshLayoutIfNeeded(UIKit::UICollectionViewController& controller, const Context& context) const;
    void scrollToBoundIndex(UIKit::UICollectionViewController& controller, const Context& context,
                            ScrollToken token) const;
    void reconcileAfterCountChange(UIKit::UICollectionViewController& controller, const Context& context) const;
};

// A cell that shows one hosting controller's view, filling its content view.
class HostingCell final : public UIKit::UICollectionViewCell {
public:
    // Moves the controller's view into the content view and pins its four edges to it.
    void host(const std::shared_ptr<DeclarativeUI::UIHostingController>& controller);
    // Detaches every hosted view; the controllers stay cached and stay children.
    void prepareForReuse() override;
};

}  // namespace VurizUI::detail
