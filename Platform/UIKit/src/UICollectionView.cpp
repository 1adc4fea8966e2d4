/*
 * Shows the cells of a data source at the frames a layout computes, creating views only for items
 * inside the visible range. A reload, scroll or layout change marks the view as needing layout,
 * and layoutSubviews() then reads counts and geometry, recycles cells that left and fetches those
 * that came in. Scrolling changes offset_, not the bounds, so frames are shifted on display.
 * Animated scrolls are chains of timed steps on the main queue, each of which moves the offset and
 * lays out at once.
 */
#include "UIKit/UICollectionView.h"

#include <algorithm>
#include <cmath>

#include "Dispatch/MainQueue.h"
#include "Foundation/FatalError.h"
#include "UIKit/UINib.h"

namespace UIKit {

// ---- Cells, data source, delegate ----------------------------------------------------------------

UICollectionViewCell::UICollectionViewCell() = default;
UICollectionViewCell::UICollectionViewCell(CGRect frame) : UIView(frame) {}
UICollectionViewCell::~UICollectionViewCell() = default;

// Created on first access, so a cell that never uses its content view has none.
const std::shared_ptr<UIView>& UICollectionViewCell::contentView() {
    if (!contentView_) {
        contentView_ = std::make_shared<UIView>(bounds());
        addSubview(contentView_);
    }
    return contentView_;
}

void UICollectionViewCell::prepareForReuse() {}

void UICollectionViewCell::layoutSubviews() {
    UIView::layoutSubviews();
    // Reads the field rather than the accessor, which would create the view during layout.
    if (contentView_) contentView_->setFrame(bounds());
}

UICollectionViewDataSource::~UICollectionViewDataSource() = default;
int UICollectionViewDataSource::numberOfSections(UICollectionView&) { return 1; }
UICollectionViewDelegate::~UICollectionViewDelegate() = default;
void UICollectionViewDelegate::willDisplayCell(UICollectionView&, UICollectionViewCell&, const IndexPath&) {}
bool UICollectionViewDelegate::shouldSelectItem(UICollectionView&, const IndexPath&) { return true; }
bool UICollectionViewDelegate::shouldDeselectItem(UICollectionView&, const IndexPath&) { return true; }
void UICollectionViewDelegate::didSelectItem(UICollectionView&, const IndexPath&) {}
void UICollectionViewDelegate::didDeselectItem(UICollectionView&, const IndexPath&) {}
void UICollectionViewDelegate::scrollViewWillBeginDragging(UICollectionView&) {}

// ---- Collection view ------------------------------------------------------------------------------

struct UICollectionView::Animation {
    // The offset runs in a straight line between these two points. The object's address also
    // identifies the scroll, which is how a step finds out that it has been replaced.
    CGPoint from;
    CGPoint to;
    Dispatch::Instant start;
};

UICollectionView::UICollectionView(CGRect frame, std::shared_ptr<UICollectionViewLayout> layout)
    : UIView(frame), layout_(std::move(layout)) {}

UICollectionView::~UICollectionView() = default;

// Null is ignored and the old layout stays. Displayed cells are kept and get their new frames in
// the next layout pass.
void UICollectionView::setCollectionViewLayout(std::shared_ptr<UICollectionViewLayout> layout, bool animated) {
    if (!layout) return;
    layout_ = std::move(layout);
    layoutChanges_.push_back({layout_, animated && areAnimationsEnabled()});
    // These views were made by the previous layout, and the new one may use the same kind for a
    // different view.
    for (auto& [key, view] : decorations_) view->removeFromSuperview();
    decorations_.clear();
    layoutInvalid_ = true;
    setNeedsLayout();
}

void UICollectionView::registerNib(std::shared_ptr<UINib> nib, const std::string& identifier) {
    cells_.registerNib(std::move(nib), identifier, "UICollectionReusableView");
}

std::shared_ptr<UICollectionViewCell> UICollectionView::dequeueReusableCell(const std::string& identifier,
                                                                            const IndexPath&) {
    auto cell = cells_.dequeue(identifier);
    // There is no fallback cell: an empty result ends in a fatal error.
    if (!cell) {
        Foundation::fatalError("could not dequeue a view of kind: UICollectionElementKindCell with identifier " +
                               identifier + " - must register a nib or a class for the identifier");
    }
    // reloadData() and layoutSubviews() use this identifier to return the cell to the pool it came
    // from.
    cell->reuseIdentifier_ = identifier;
    return cell;
}

// Drops counts, selection and displayed cells, but asks the data source for nothing yet; the
// counts are read on next use. The selection is cleared without telling the delegate.
void UICollectionView::reloadData() {
    countsValid_ = false;
    selectedItems_.clear();
    for (auto& [item, cell] : displayed_) {
        cell->removeFromSuperview();
        cells_.enqueue(cell->reuseIdentifier_, cell);
    }
    displayed_.clear();
    layoutInvalid_ = true;
    setNeedsLayout();
}

void UICollectionView::readCounts() {
    auto source = dataSource_.lock();
    itemCounts_.clear();
    // Without a data source there is one empty section. Negative counts are treated as zero.
    const int sections = source ? std::max(0, source->numberOfSections(*this)) : 1;
    for (int s = 0; s < sections; ++s)
        itemCounts_.push_back(source ? std::max(0, source->numberOfItemsInSection(*this, s)) : 0);
    countsValid_ = true;
}

int UICollectionView::numberOfSections() {
    if (!countsValid_) readCounts();
    return static_cast<int>(itemCounts_.size());
}

int UICollectionView::numberOfItemsInSection(int section) {
    if (!countsValid_) readCounts();
    // An unknown section has no items, which lets hasItem() check the section and the item with
    // one comparison.
    if (section < 0 || section >= static_cast<int>(itemCounts_.size())) return 0;
    return itemCounts_[static_cast<std::size_t>(section)];
}

bool UICollectionView::hasItem(const IndexPath& indexPath) {
    return indexPath.item >= 0 && indexPath.item < numberOfItemsInSection(indexPath.section);
}

bool UICollectionView::scrollsVertically() const {
    return content_.scrollDirection == UICollectionViewScrollDirection::vertical;
}

// Null for an item that has no cell on display, even if the item exists.
std::shared_ptr<UICollectionViewCell> UICollectionView::cellForItem(const IndexPath& indexPath) const {
    auto it = displayed_.find(indexPath);
    return it == displayed_.end() ? nullptr : it->second;
}

std::vector<IndexPath> UICollectionView::indexPathsForVisibleItems() const {
    std::vector<IndexPath> out;
    for (const auto& [path, cell] : displayed_) out.push_back(path);
    return out;
}

// Answers from the last layout pass in content coordinates, so there is no frame before the first
// pass and the scroll offset is not applied.
std::optional<CGRect> UICollectionView::frameForItem(const IndexPath& indexPath) const {
    if (indexPath.section < 0 || indexPath.section >= static_cast<int>(content_.itemFrames.size())) return std::nullopt;
    const auto& frames = content_.itemFrames[static_cast<std::size_t>(indexPath.section)];
    if (indexPath.item < 0 || indexPath.item >= static_cast<int>(frames.size())) return std::nullopt;
    return frames[static_cast<std::size_t>(indexPath.item)];
}

std::vector<std::shared_ptr<UIView>> UICollectionView::decorationViews() const {
    std::vector<std::shared_ptr<UIView>> out;
    for (const auto& [key, view] : decorations_) out.push_back(view);
    return out;
}

// Turns a content frame into a position in the view. With offset 100 and a 300 wide view, an item
// at 120 that is 50 wide appears at 20; mirrored, its right edge of 70 becomes a left edge of 230.
CGRect UICollectionView::displayedFrame(const CGRect& contentFrame) const {
    CGRect frame = contentFrame.offsetBy(-offset_.x, -offset_.y);
    // Right to left, a layout that flips is shown mirrored: its first items stand at the right edge.
    if (layout_ && layout_->flipsHorizontallyInOppositeLayoutDirection() &&
        effectiveUserInterfaceLayoutDirection() == UIUserInterfaceLayoutDirection::rightToLeft) {
        frame.origin.x = bounds().size.width - frame.maxX();
    }
    return frame;
}

void UICollectionView::placeDecorations() {
    if (!layout_) return;
    for (const auto& placement : content_.decorations) {
        // One view per section and kind, made the first time and moved on later passes.
        auto& view = decorations_[{placement.section, placement.elementKind}];
        if (!view) {
            view = layout_->makeDecorationView(placement.elementKind);
            if (!view) continue;
        }
        view->setFrame(displayedFrame(placement.frame));
        // Index 0 puts decorations behind the cells.
        if (view->superview().get() != this) insertSubview(view, 0);
    }
}

void UICollectionView::layoutSubviews() {
    UIView::layoutSubviews();
    const auto layout = layout_;  // a delegate call may install another layout during the pass
    if (!layout) return;
    if (!countsValid_) readCounts();
    const CGSize size = bounds().size;
    // The layout (and its handler) runs again only when something invalidated it: a reload, a new
    // layout, a scroll or a new size. Adding cells alone does not.
    const bool layoutInvalid = layoutInvalid_ || size != laidOutSize_;
    layoutInvalid_ = false;
    laidOutSize_ = size;
    content_ = layout->contentGeometry(itemCounts_, size);
    geometry_ = layout->sectionGeometry(itemCounts_.empty() ? 0 : itemCounts_.front(), size);

    // An item is visible when it overlaps the bounds along the scrolling direction.
    const bool vertical = scrollsVertically();
    auto isVisible = [&](const CGRect& f) {
        // Touching an edge is not enough: at offset 100 and height 200, an item from 50 to 100 is
        // out and one from 299 to 340 is in. A view without height shows nothing.
        if (vertical) return size.height > 0 && f.maxY() > offset_.y && f.minY() < offset_.y + size.height;
        return size.width > 0 && f.maxX() > offset_.x && f.minX() < offset_.x + size.width;
    };
    std::vector<IndexPath> visible;
    for (int s = 0; s < static_cast<int>(content_.itemFrames.size()); ++s) {
        const auto& frames = content_.itemFrames[static_cast<std::size_t>(s)];
        for (int i = 0; i < static_cast<int>(frames.size()); ++i) {
            if (isVisible(frames[static_cast<std::size_t>(i)])) visible.push_back(IndexPath::forItem(i, s));
        }
    }
    // Does no range check, so it may be used only with paths from the visible list.
    auto frameOf = [&](const IndexPath& p) {
        return content_.itemFrames[static_cast<std::size_t>(p.section)][static_cast<std::size_t>(p.item)];
    };
    // As on the platform, the layout (and its visible-items handler) runs before cells are fetched.
    std::vector<NSCollectionLayoutVisibleItem> items;
    for (const auto& p : visible) {
        // The layout is told about the items of the first section only.
        if (p.section == 0) items.push_back({p, frameOf(p)});
    }
    if (layoutInvalid) layout->didLayOut(items, offset_, size);
    placeDecorations();

    // Cells that left go back to the pool before new ones are requested, so the data source can
    // dequeue them in this same pass. Cells that stay are moved, as the offset may have changed.
    for (auto it = displayed_.begin(); it != displayed_.end();) {
        if (std::find(visible.begin(), visible.end(), it->first) != visible.end()) {
            it->second->setFrame(displayedFrame(frameOf(it->first)));
            ++it;
            continue;
        }
        it->second->removeFromSuperview();
        cells_.enqueue(it->second->reuseIdentifier_, it->second);
        it = displayed_.erase(it);
    }
    auto source = dataSource_.lock();
    for (const auto& path : visible) {
        if (displayed_.contains(path) || !source) continue;
        auto cell = source->cellForItemAtIndexPath(*this, path);
        if (!cell) continue;
        cell->setFrame(displayedFrame(frameOf(path)));
        // Selection is stored by index path, not in the cell, so a recycled cell must be brought
        // in line with the item it now shows. The same goes for a leftover highlight.
        const bool selected = std::find(selectedItems_.begin(), selectedItems_.end(), path) != selectedItems_.end();
        if (cell->isSelected() != selected) cell->setSelected(selected);
        if (cell->isHighlighted()) cell->setHighlighted(false);
        addSubview(cell);
        displayed_[path] = cell;
        if (auto d = delegate_.lock()) d->willDisplayCell(*this, *cell, path);
    }
}

// Lays out before returning, so cells match the new offset at once. It does not limit the offset;
// callers do that where it matters.
void UICollectionView::moveTo(CGPoint offset) {
    offset_ = offset;
    layoutInvalid_ = true;
    setNeedsLayout();
    layoutIfNeeded();
}

void UICollectionView::setContentOffset(CGPoint offset, bool animated) {
    const bool animate = animated && areAnimationsEnabled();
    // Recorded before the move, while offset_ still holds the starting point.
    scrollRecords_.push_back({offset_.x, offset.x, animate, offset_.y, offset.y});
    if (animate) {
        startAnimation(offset);
    } else {
        // A running animation would otherwise pull the offset back at its next step.
        animation_.reset();
        moveTo(offset);
    }
}

void UICollectionView::scrollToItem(const IndexPath& indexPath, UICollectionViewScrollPosition position,
                                    bool animated) {
    // hasItem() must come first, since it also reads the counts that contentGeometry() needs
    // below.
    if (!hasItem(indexPath) || !layout_) return;
    const CGSize size = bounds().size;
    // Computed afresh rather than taken from content_, so scrolling works before the first layout
    // pass.
    const auto content = layout_->contentGeometry(itemCounts_, size);
    // The layout may return fewer frames than there are items.
    if (indexPath.section >= static_cast<int>(content.itemFrames.size()) ||
        indexPath.item >= static_cast<int>(content.itemFrames[static_cast<std::size_t>(indexPath.section)].size())) {
        return;
    }
    const CGRect f =
        content.itemFrames[static_cast<std::size_t>(indexPath.section)][static_cast<std::size_t>(indexPath.item)];
    CGPoint target = offset_;
    if (content.scrollDirection == UICollectionViewScrollDirection::vertical) {
        const UIEdgeInsets inset = adjustedContentInset();
        switch (position) {
            case UICollectionViewScrollPosition::top:
                // The item goes just below the top inset: an item at 100 with an inset of 20 gives
                // an offset of 80.
                target.y = f.minY() - inset.top;
                break;
            case UICollectionViewScrollPosition::centeredVertically:
                target.y = f.midY() - size.height / 2;
                break;
            case UICollectionViewScrollPosition::bottom:
                target.y = f.maxY() - size.height + inset.bottom;
                break;
            default:
                break;
        }
        const CGFloat minY = -inset.top;
        // Content shorter than the view would give a maximum below the minimum, which std::clamp
        // does not allow. For 300 points of content in a 500 point view without insets, both ends
        // are 0 and the offset stays there.
        const CGFloat maxY = std::max(minY, content.contentSize.height - size.height + inset.bottom);
        target.y = std::clamp(target.y, minY, maxY);
    } else {
        const auto geometry = layout_->sectionGeometry(numberOfItemsInSection(0), size);
        switch (position) {
            case UICollectionViewScrollPosition::centeredHorizontally:
                target.x = f.midX() - size.width / 2;
                break;
            case UICollectionViewScrollPosition::left:
                target.x = f.minX();
                break;
            case UICollectionViewScrollPosition::right:
                target.x = f.maxX() - size.width;
                break;
            default:
                break;
        }
        target.x = std::clamp(target.x, geometry.minOffset, geometry.maxOffset);
    }
    setContentOffset(target, animated);
}

std::vector<IndexPath> UICollectionView::indexPathsForSelectedItems() const {
    std::vector<IndexPath> items = selectedItems_;
    std::sort(items.begin(), items.end());
    return items;
}

// Selecting from code calls no selection method of the delegate; tapItem() adds those calls.
// Selecting an item twice keeps one entry.
void UICollectionView::selectItem(const IndexPath& indexPath, bool animated, UICollectionViewScrollPosition position) {
    if (!hasItem(indexPath)) return;
    if (!allowsMultipleSelection_) {
        // Walks a copy, because deselectItem() erases from selectedItems_.
        for (const auto& other : indexPathsForSelectedItems()) {
            if (other != indexPath) deselectItem(other, false);
        }
    }
    if (std::find(selectedItems_.begin(), selectedItems_.end(), indexPath) == selectedItems_.end()) {
        selectedItems_.push_back(indexPath);
    }
    if (auto cell = cellForItem(indexPath); cell && !cell->isSelected()) cell->setSelected(true);
    if (position != UICollectionViewScrollPosition::none) scrollToItem(indexPath, position, animated);
}

void UICollectionView::deselectItem(const IndexPath& indexPath, bool) {
    const auto it = std::find(selectedItems_.begin(), selectedItems_.end(), indexPath);
    if (it == selectedItems_.end()) return;
    selectedItems_.erase(it);
    if (auto cell = cellForItem(indexPath); cell && cell->isSelected()) cell->setSelected(false);
}

// Acts like a touch: a short highlight, then the delegate's veto, the change and the notice. With
// multiple selection a tap on a selected item deselects it. With single selection it stays
// selected, and the delegate is still asked and told again.
void UICollectionView::tapItem(const IndexPath& indexPath) {
    if (!hasItem(indexPath)) return;
    if (auto cell = cellForItem(indexPath)) {
        cell->setHighlighted(true);
        cell->setHighlighted(false);
    }
    auto delegate = delegate_.lock();
    const bool selected = std::find(selectedItems_.begin(), selectedItems_.end(), indexPath) != selectedItems_.end();
    if (selected && allowsMultipleSelection_) {
        if (delegate && !delegate->shouldDeselectItem(*this, indexPath)) return;
        deselectItem(indexPath, false);
        if (delegate) delegate->didDeselectItem(*this, indexPath);
        return;
    }
    if (delegate && !delegate->shouldSelectItem(*this, indexPath)) return;
    selectItem(indexPath, false, UICollectionViewScrollPosition::none);
    if (delegate) delegate->didSelectItem(*this, indexPath);
}

// Moves horizontally and no further than needed. At offset 100 and width 300, a rect from 380 to
// 450 gives 150.
void UICollectionView::scrollRectToVisible(const CGRect& rect, bool animated) {
    if (!layout_) return;
    const auto geometry = layout_->sectionGeometry(numberOfItemsInSection(0), bounds().size);
    const CGFloat width = bounds().size.width;
    CGFloat target = offset_.x;
    if (rect.minX() < offset_.x) {
        target = rect.minX();
    } else if (rect.maxX() > offset_.x + width) {
        target = rect.maxX() - width;
    }
    // Applied even when the rect is already visible, so an offset beyond the ends is brought back
    // into range.
    target = std::clamp(target, geometry.minOffset, std::max(geometry.minOffset, geometry.maxOffset));
    if (target != offset_.x) setContentOffset({target, offset_.y}, animated);
}

void UICollectionView::dragBy(CGFloat distance) {
    if (!scrollEnabled_) return;
    // The delegate hears of a drag once, at its first movement; endDragging() arms the notice
    // again.
    if (!dragging_) {
        dragging_ = true;
        if (auto d = delegate_.lock()) d->scrollViewWillBeginDragging(*this);
    }
    // The drag takes over from a running scroll, whose next step then finds itself replaced and
    // stops.
    animation_.reset();
    CGFloat target = offset_.x + distance;
    // With bouncing on, the offset may pass the ends; endDragging() then moves it to the resting
    // offset.
    if (!bounces_ && layout_) {
        const auto geometry = layout_->sectionGeometry(numberOfItemsInSection(0), bounds().size);
        target = std::clamp(target, geometry.minOffset, geometry.maxOffset);
    }
    moveTo({target, offset_.y});
}

void UICollectionView::endDragging() {
    dragging_ = false;
    if (!layout_) return;
    const auto geometry = layout_->sectionGeometry(numberOfItemsInSection(0), bounds().size);
    // The layout decides where the scroll comes to rest. The movement there is animated even when
    // animations are disabled.
    const CGFloat rest = geometry.restingOffset(offset_.x);
    scrollRecords_.push_back({offset_.x, rest, true, offset_.y, offset_.y});
    startAnimation({rest, offset_.y});
}

void UICollectionView::startAnimation(CGPoint target) {
    auto animation = std::make_shared<Animation>();
    animation->from = offset_;
    animation->to = target;
    animation->start = Dispatch::MainQueue::shared()->scheduler()->now();
    // Replaces any earlier animation; its pending step no longer matches and ends without moving
    // anything.
    animation_ = animation;
    // A weak reference keeps a scheduled step from extending the view's life.
    std::weak_ptr<UIView> weak = weak_from_this();
    Dispatch::MainQueue::shared()->asyncAfter(scrollFrameInterval, [weak, animation] {
        if (auto view = std::static_pointer_cast<UICollectionView>(weak.lock())) view->stepAnimation(animation);
    });
}

void UICollectionView::stepAnimation(const std::shared_ptr<Animation>& animation) {
    if (animation_ != animation) return;
    const auto elapsed = Dispatch::MainQueue::shared()->scheduler()->now() - animation->start;
    // Progress follows elapsed time, not the number of steps, so a late step still lands where it
    // should: halfway through a scroll from 0 to 200 the offset is 100.
    const double progress = std::min(1.0, Dispatch::toSeconds(elapsed) / Dispatch::toSeconds(scrollAnimationDuration));
    // Cleared before moving, because the layout in moveTo() calls the delegate, which may start a
    // new scroll. Clearing it afterwards would cancel that one.
    if (progress >= 1) animation_.reset();
    moveTo({animation->from.x + (animation->to.x - animation->from.x) * progress,
            animation->from.y + (animation->to.y - animation->from.y) * progress});
    // Checked again for the same reason: a callback during the move may have replaced or stopped
    // this animation.
    if (progress >= 1 || animation_ != animation) return;
    std::weak_ptr<UIView> weak = weak_from_this();
    Dispatch::MainQueue::shared()->asyncAfter(scrollFrameInterval, [weak, animation] {
        if (auto view = std::static_pointer_cast<UICollectionView>(weak.lock())) view->stepAnimation(animation);
    });
}

}  // namespace UIKit
