// UICollectionView: a scrolling view of cells for the items of a data source, laid out by a
// collection view layout, with a scroll simulator standing in for the finger and the scroll
// animations.
//
// A reference object (hold it by `std::shared_ptr`, made with `std::make_shared`); main-thread only.
// As on the platform, section and item counts are read from the data source when data was reloaded
// and then kept until the next `reloadData()`, so a layout pass between a change of the data and the
// reload still asks for the old items. A layout pass (at the end of the main queue's turn, or
// `layoutIfNeeded()`) lays out every section and, when a reload, a new layout, a scroll or a new size
// invalidated the layout, tells the layout the visible items of section 0 (its visible-items handler
// runs); then it puts cells that scrolled out in the reuse pool and asks the data source for a cell
// for each newly visible item (the delegate is told `willDisplayCell` once per display). After
// `reloadData()` every visible cell is asked for again. Decoration views of the kinds registered on
// the layout are made once per section and kind and kept behind the cells.
//
// Scrolling follows the layout's direction: sideways for a flow layout and a one-section
// compositional layout, along the configuration's direction for a sectioned one. `scrollToItem` and
// `setContentOffset` jump (one layout pass) or animate over `scrollAnimationDuration` in frames of
// `scrollFrameInterval` on the main queue's scheduler (one layout pass per frame); inside
// `UIView::performWithoutAnimation` they jump. The finger: `dragBy` moves the content sideways (one
// pass per call); `endDragging` decelerates to the resting offset the layout's scrolling behaviour
// chooses, animated. The adjusted content inset is the content inset (no safe-area adjustment).
//   collectionView->registerClass<MyCell>("Cell");
//   collectionView->setDataSource(source);
//   collectionView->reloadData();
//   collectionView->layoutIfNeeded();
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "UIKit/CellReuseQueue.h"
#include "UIKit/IndexPath.h"
#include "UIKit/UIEdgeInsets.h"
#include "UIKit/UICollectionViewCompositionalLayout.h"
#include "UIKit/UIView.h"

namespace UIKit {

class UICollectionView;
class UINib;

class UICollectionViewCell : public UIView {
public:
    UICollectionViewCell();
    explicit UICollectionViewCell(CGRect frame);
    ~UICollectionViewCell() override;

    // Returns the view that holds the cell's content (made on first use; it fills the cell).
    const std::shared_ptr<UIView>& contentView();
    // Returns the identifier the cell was registered under.
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // Called when the cell is taken from the reuse pool, before it is handed out again.
    virtual void prepareForReuse();

    // The selection and highlight the collection view gives the cell (overrides call the base).
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }

protected:
    void layoutSubviews() override;

private:
    friend class UICollectionView;
    std::shared_ptr<UIView> contentView_;
    std::string reuseIdentifier_;
    bool selected_ = false;
    bool highlighted_ = false;
};

// What a collection view asks of its data source.
class UICollectionViewDataSource {
public:
    virtual ~UICollectionViewDataSource();
    // Returns the number of sections (default 1).
    virtual int numberOfSections(UICollectionView& collectionView);
    // Returns the number of items in `section`.
    virtual int numberOfItemsInSection(UICollectionView& collectionView, int section) = 0;
    // Returns the cell for the item at `indexPath` (dequeued from `collectionView`).
    virtual std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& collectionView,
                                                                         const IndexPath& indexPath) = 0;
};

// What a collection view tells its delegate.
class UICollectionViewDelegate {
public:
    virtual ~UICollectionViewDelegate();
    // Called before `cell` is shown for the item at `indexPath`.
    virtual void willDisplayCell(UICollectionView& collectionView, UICollectionViewCell& cell,
                                 const IndexPath& indexPath);
    // Asked before a tap selects the item (default: yes).
    virtual bool shouldSelectItem(UICollectionView& collectionView, const IndexPath& indexPath);
    // Asked before a tap deselects a selected item (multiple selection; default: yes).
    virtual bool shouldDeselectItem(UICollectionView& collectionView, const IndexPath& indexPath);
    // Told after a tap selected or deselected the item.
    virtual void didSelectItem(UICollectionView& collectionView, const IndexPath& indexPath);
    virtual void didDeselectItem(UICollectionView& collectionView, const IndexPath& indexPath);
    // Told when the finger starts dragging the content.
    virtual void scrollViewWillBeginDragging(UICollectionView& collectionView);
};

// Where `scrollToItem` puts the item (the platform's raw values).
enum class UICollectionViewScrollPosition : unsigned {
    none = 0,
    top = 1,
    centeredVertically = 2,
    bottom = 4,
    left = 8,
    centeredHorizontally = 16,
    right = 32,
};

// How safe-area insets adjust the content inset (the platform's raw values).
enum class UIScrollViewContentInsetAdjustmentBehavior : int {
    automatic = 0,
    scrollableAxes = 1,
    never = 2,
    always = 3,
};

class UICollectionView : public UIView {
public:
    // One programmatic scroll or deceleration, as started.
    struct ScrollRecord {
        CGFloat fromOffset = 0;  // sideways
        CGFloat toOffset = 0;
        bool animated = false;
        CGFloat fromOffsetY = 0;  // up and down
        CGFloat toOffsetY = 0;
        friend bool operator==(const ScrollRecord&, const ScrollRecord&) = default;
    };
    // One change of the layout object.
    struct LayoutChange {
        std::shared_ptr<UICollectionViewLayout> layout;
        bool animated = false;
    };

    UICollectionView(CGRect frame, std::shared_ptr<UICollectionViewLayout> layout);
    ~UICollectionView() override;

    // The data source and delegate are held weakly.
    void setDataSource(std::weak_ptr<UICollectionViewDataSource> dataSource) { dataSource_ = std::move(dataSource); }
    void setDelegate(std::weak_ptr<UICollectionViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<UICollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    std::shared_ptr<UICollectionViewDelegate> delegate() const { return delegate_.lock(); }

    const std::shared_ptr<UICollectionViewLayout>& collectionViewLayout() const { return layout_; }
    // Installs a new layout and marks the view for layout; the content offset stays.
    void setCollectionViewLayout(std::shared_ptr<UICollectionViewLayout> layout, bool animated);
    const std::vector<LayoutChange>& layoutChanges() const { return layoutChanges_; }

    // Registers the cell type made for `identifier` when the reuse pool has none.
    template <class Cell>
    void registerClass(const std::string& identifier) {
        cells_.registerFactory(identifier,
                               [] { return std::static_pointer_cast<UICollectionViewCell>(std::make_shared<Cell>()); });
    }
    // Registers the nib whose first view (a cell) is made for `identifier` when the pool has none.
    void registerNib(std::shared_ptr<UINib> nib, const std::string& identifier);
    // Returns a cell registered under `identifier`: one from the reuse pool (after its
    // `prepareForReuse`) or a new one. Stops the program when nothing is registered under it.
    std::shared_ptr<UICollectionViewCell> dequeueReusableCell(const std::string& identifier,
                                                              const IndexPath& indexPath);

    // Forgets the item counts and cells; the next layout pass reads them again.
    void reloadData();
    // Returns the number of items of `section` as the collection view knows it (the count read at
    // the last reload; read now when data was reloaded since); 0 for a section it does not have.
    int numberOfItemsInSection(int section);
    // Returns the number of sections, as the item counts are read.
    int numberOfSections();

    // Returns the cell shown for `indexPath`, or null.
    std::shared_ptr<UICollectionViewCell> cellForItem(const IndexPath& indexPath) const;
    // Returns the index paths of the cells shown, in index order.
    std::vector<IndexPath> indexPathsForVisibleItems() const;
    // Returns the frames of the items of section 0 at the last layout pass (content coordinates).
    const std::vector<CGRect>& itemFrames() const { return geometry_.itemFrames; }
    // Returns the frame of an item at the last layout pass (content coordinates), or none.
    std::optional<CGRect> frameForItem(const IndexPath& indexPath) const;
    // Returns the size of the content at the last layout pass.
    CGSize contentSize() const { return content_.contentSize; }
    // Returns the decoration views shown, by section and kind.
    std::vector<std::shared_ptr<UIView>> decorationViews() const;

    // Selection. Programmatic changes tell the delegate nothing; a reload clears the selection.
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
    // Returns the selected index paths, in index order.
    std::vector<IndexPath> indexPathsForSelectedItems() const;
    // Selects the item (without multiple selection, only it) and scrolls to `position` when not none.
    void selectItem(const IndexPath& indexPath, bool animated, UICollectionViewScrollPosition position);
    void deselectItem(const IndexPath& indexPath, bool animated);
    // The finger taps the item: it highlights while down; on release a selected item (with multiple
    // selection) is deselected if the delegate agrees, another is selected if it agrees (without
    // multiple selection the others are deselected first), and the delegate is told.
    void tapItem(const IndexPath& indexPath);

    // Whether the finger scrolls the content (programmatic scrolls always do).
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    // Space around the content (recorded; the layout's range does not include it).
    UIEdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(UIEdgeInsets inset) { contentInset_ = inset; }
    UIEdgeInsets adjustedContentInset() const { return contentInset_; }
    // Scrolls the least distance that shows `rect` (content coordinates), within the allowed range.
    void scrollRectToVisible(const CGRect& rect, bool animated);

    bool showsHorizontalScrollIndicator() const { return showsHorizontalScrollIndicator_; }
    void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontalScrollIndicator_ = shows; }
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    UIScrollViewContentInsetAdjustmentBehavior contentInsetAdjustmentBehavior() const { return insetAdjustment_; }
    void setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior b) { insetAdjustment_ = b; }

    // The content offset (the content point at the bounds' origin; right to left, with a layout that
    // flips, the content is shown mirrored and the offset counts from the right edge).
    CGPoint contentOffset() const { return offset_; }
    // Scrolls to `offset`, jumping or animated (see above).
    void setContentOffset(CGPoint offset, bool animated);
    // Scrolls so that the item sits at `position` along the layout's direction (sideways positions
    // for a sideways layout, vertical ones for a vertical layout; others leave the offset alone),
    // within the offsets the layout and the content inset allow. Items that do not exist are ignored.
    void scrollToItem(const IndexPath& indexPath, UICollectionViewScrollPosition position, bool animated);
    // Returns whether an animated scroll or deceleration is running.
    bool isScrollAnimating() const { return animation_ != nullptr; }
    // Returns every programmatic scroll and deceleration started so far.
    const std::vector<ScrollRecord>& scrollRecords() const { return scrollRecords_; }

    // The finger: moves the content by `distance` points (positive: towards later items), stopping
    // a running animation first; without bouncing the offset stays within the allowed range.
    void dragBy(CGFloat distance);
    // Lifts the finger: decelerates to the layout's resting offset.
    void endDragging();

    // Timing of animated scrolls.
    static constexpr std::chrono::milliseconds scrollAnimationDuration{300};
    static constexpr std::chrono::microseconds scrollFrameInterval{16667};

protected:
    void layoutSubviews() override;

private:
    struct Animation;
    void moveTo(CGPoint offset);
    void startAnimation(CGPoint target);
    void stepAnimation(const std::shared_ptr<Animation>& animation);
    void readCounts();
    bool scrollsVertically() const;
    bool hasItem(const IndexPath& indexPath);
    void placeDecorations();
    // Returns where an item or decoration at `contentFrame` stands in the view's bounds.
    CGRect displayedFrame(const CGRect& contentFrame) const;

    std::shared_ptr<UICollectionViewLayout> layout_;
    std::vector<LayoutChange> layoutChanges_;
    std::weak_ptr<UICollectionViewDataSource> dataSource_;
    std::weak_ptr<UICollectionViewDelegate> delegate_;
    CellReuseQueue<UICollectionViewCell> cells_;
    std::map<IndexPath, std::shared_ptr<UICollectionViewCell>> displayed_;
    bool countsValid_ = false;
    std::vector<int> itemCounts_;
    UICollectionViewSectionGeometry geometry_;
    UICollectionViewContentGeometry content_;
    std::map<std::pair<int, std::string>, std::shared_ptr<UIView>> decorations_;
    CGPoint offset_;
    bool layoutInvalid_ = true;
    CGSize laidOutSize_;
    std::shared_ptr<Animation> animation_;
    std::vector<ScrollRecord> scrollRecords_;
    bool showsHorizontalScrollIndicator_ = true;
    bool bounces_ = true;
    bool allowsMultipleSelection_ = false;
    std::vector<IndexPath> selectedItems_;
    bool scrollEnabled_ = true;
    bool dragging_ = false;
    UIEdgeInsets contentInset_;
    UIScrollViewContentInsetAdjustmentBehavior insetAdjustment_ = UIScrollViewContentInsetAdjustmentBehavior::automatic;
};

}  // namespace UIKit
