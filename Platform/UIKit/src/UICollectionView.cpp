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
    if (contentView_) contentView_->setFrame(bounds());
}

UICollectionViewDataSource::~UICollectionViewDataSource() = default;
UICollectionViewDelegate::~UICollectionViewDelegate() = default;
void UICollectionViewDelegate::willDisplayCell(UICollectionView&, UICollectionViewCell&, const IndexPath&) {}
bool UICollectionViewDelegate::shouldSelectItem(UICollectionView&, const IndexPath&) { return true; }
bool UICollectionViewDelegate::shouldDeselectItem(UICollectionView&, const IndexPath&) { return true; }
void UICollectionViewDelegate::didSelectItem(UICollectionView&, const IndexPath&) {}
void UICollectionViewDelegate::didDeselectItem(UICollectionView&, const IndexPath&) {}
void UICollectionViewDelegate::scrollViewWillBeginDragging(UICollectionView&) {}

// ---- Collection view ------------------------------------------------------------------------------

struct UICollectionView::Animation {
    CGFloat from = 0;
    CGFloat to = 0;
    Dispatch::Instant start;
};

UICollectionView::UICollectionView(CGRect frame, std::shared_ptr<UICollectionViewLayout> layout)
    : UIView(frame), layout_(std::move(layout)) {}

UICollectionView::~UICollectionView() = default;

void UICollectionView::setCollectionViewLayout(std::shared_ptr<UICollectionViewLayout> layout, bool animated) {
    if (!layout) return;
    layout_ = std::move(layout);
    layoutChanges_.push_back({layout_, animated && areAnimationsEnabled()});
    layoutInvalid_ = true;
    setNeedsLayout();
}

void UICollectionView::registerNib(std::shared_ptr<UINib> nib, const std::string& identifier) {
    if (!nib) return;
    cellFactories_[identifier] = [nib, identifier] {
        const auto views = nib->instantiate();
        auto cell = views.empty() ? nullptr : std::dynamic_pointer_cast<UICollectionViewCell>(views.front());
        if (!cell) {
            Foundation::fatalError("invalid nib registered for identifier (" + identifier +
                                   ") - nib must contain exactly one top level object which must be a "
                                   "UICollectionReusableView instance");
        }
        return cell;
    };
}

std::shared_ptr<UICollectionViewCell> UICollectionView::dequeueReusableCell(const std::string& identifier,
                                                                            const IndexPath&) {
    auto& pool = reusePool_[identifier];
    if (!pool.empty()) {
        auto cell = std::move(pool.back());
        pool.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    auto factory = cellFactories_.find(identifier);
    if (factory == cellFactories_.end()) {
        Foundation::fatalError("could not dequeue a view of kind: UICollectionElementKindCell with identifier " +
                               identifier + " - must register a nib or a class for the identifier");
    }
    auto cell = factory->second();
    cell->reuseIdentifier_ = identifier;
    return cell;
}

void UICollectionView::reloadData() {
    countsValid_ = false;
    selectedItems_.clear();
    for (auto& [item, cell] : displayed_) {
        cell->removeFromSuperview();
        reusePool_[cell->reuseIdentifier_].push_back(cell);
    }
    displayed_.clear();
    layoutInvalid_ = true;
    setNeedsLayout();
}

void UICollectionView::readCounts() {
    auto source = dataSource_.lock();
    itemCount_ = source ? std::max(0, source->numberOfItemsInSection(*this, 0)) : 0;
    countsValid_ = true;
}

int UICollectionView::numberOfItemsInSection(int section) {
    if (section != 0) return 0;
    if (!countsValid_) readCounts();
    return itemCount_;
}

std::shared_ptr<UICollectionViewCell> UICollectionView::cellForItem(const IndexPath& indexPath) const {
    if (indexPath.section != 0) return nullptr;
    auto it = displayed_.find(indexPath.item);
    return it == displayed_.end() ? nullptr : it->second;
}

std::vector<IndexPath> UICollectionView::indexPathsForVisibleItems() const {
    std::vector<IndexPath> out;
    for (const auto& [item, cell] : displayed_) out.push_back(IndexPath::forItem(item, 0));
    return out;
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
    geometry_ = layout->sectionGeometry(itemCount_, size);

    std::vector<int> visible;
    for (int i = 0; i < static_cast<int>(geometry_.itemFrames.size()); ++i) {
        const CGRect& f = geometry_.itemFrames[static_cast<std::size_t>(i)];
        if (size.width > 0 && f.maxX() > offset_ && f.minX() < offset_ + size.width) visible.push_back(i);
    }
    // As on the platform, the layout (and its visible-items handler) runs before cells are fetched.
    std::vector<NSCollectionLayoutVisibleItem> items;
    for (int i : visible) items.push_back({IndexPath::forItem(i, 0), geometry_.itemFrames[static_cast<std::size_t>(i)]});
    if (layoutInvalid) layout->didLayOut(items, {offset_, 0}, size);

    for (auto it = displayed_.begin(); it != displayed_.end();) {
        if (std::find(visible.begin(), visible.end(), it->first) != visible.end()) {
            it->second->setFrame(geometry_.itemFrames[static_cast<std::size_t>(it->first)].offsetBy(-offset_, 0));
            ++it;
            continue;
        }
        it->second->removeFromSuperview();
        reusePool_[it->second->reuseIdentifier_].push_back(it->second);
        it = displayed_.erase(it);
    }
    auto source = dataSource_.lock();
    for (int i : visible) {
        if (displayed_.contains(i) || !source) continue;
        const IndexPath path = IndexPath::forItem(i, 0);
        auto cell = source->cellForItemAtIndexPath(*this, path);
        if (!cell) continue;
        cell->setFrame(geometry_.itemFrames[static_cast<std::size_t>(i)].offsetBy(-offset_, 0));
        const bool selected = std::find(selectedItems_.begin(), selectedItems_.end(), i) != selectedItems_.end();
        if (cell->isSelected() != selected) cell->setSelected(selected);
        if (cell->isHighlighted()) cell->setHighlighted(false);
        addSubview(cell);
        displayed_[i] = cell;
        if (auto d = delegate_.lock()) d->willDisplayCell(*this, *cell, path);
    }
}

void UICollectionView::moveTo(CGFloat offset) {
    offset_ = offset;
    layoutInvalid_ = true;
    setNeedsLayout();
    layoutIfNeeded();
}

void UICollectionView::setContentOffset(CGPoint offset, bool animated) {
    const bool animate = animated && areAnimationsEnabled();
    scrollRecords_.push_back({offset_, offset.x, animate});
    if (animate) {
        startAnimation(offset.x);
    } else {
        animation_.reset();
        moveTo(offset.x);
    }
}

void UICollectionView::scrollToItem(const IndexPath& indexPath, UICollectionViewScrollPosition position,
                                    bool animated) {
    const int count = numberOfItemsInSection(indexPath.section);
    if (indexPath.section != 0 || indexPath.item < 0 || indexPath.item >= count || !layout_) return;
    const auto geometry = layout_->sectionGeometry(count, bounds().size);
    const CGRect& f = geometry.itemFrames[static_cast<std::size_t>(indexPath.item)];
    const CGFloat width = bounds().size.width;
    CGFloat target = offset_;
    switch (position) {
        case UICollectionViewScrollPosition::centeredHorizontally: target = f.midX() - width / 2; break;
        case UICollectionViewScrollPosition::left: target = f.minX(); break;
        case UICollectionViewScrollPosition::right: target = f.maxX() - width; break;
        default: break;
    }
    target = std::clamp(target, geometry.minOffset, geometry.maxOffset);
    setContentOffset({target, 0}, animated);
}

std::vector<IndexPath> UICollectionView::indexPathsForSelectedItems() const {
    std::vector<int> items = selectedItems_;
    std::sort(items.begin(), items.end());
    std::vector<IndexPath> out;
    for (int item : items) out.push_back(IndexPath::forItem(item, 0));
    return out;
}

void UICollectionView::selectItem(const IndexPath& indexPath, bool animated, UICollectionViewScrollPosition position) {
    if (indexPath.section != 0 || indexPath.item < 0 || indexPath.item >= numberOfItemsInSection(0)) return;
    if (!allowsMultipleSelection_) {
        for (const auto& other : indexPathsForSelectedItems()) {
            if (other != indexPath) deselectItem(other, false);
        }
    }
    if (std::find(selectedItems_.begin(), selectedItems_.end(), indexPath.item) == selectedItems_.end()) {
        selectedItems_.push_back(indexPath.item);
    }
    if (auto cell = cellForItem(indexPath); cell && !cell->isSelected()) cell->setSelected(true);
    if (position != UICollectionViewScrollPosition::none) scrollToItem(indexPath, position, animated);
}

void UICollectionView::deselectItem(const IndexPath& indexPath, bool) {
    const auto it = std::find(selectedItems_.begin(), selectedItems_.end(), indexPath.item);
    if (indexPath.section != 0 || it == selectedItems_.end()) return;
    selectedItems_.erase(it);
    if (auto cell = cellForItem(indexPath); cell && cell->isSelected()) cell->setSelected(false);
}

void UICollectionView::tapItem(const IndexPath& indexPath) {
    if (indexPath.section != 0 || indexPath.item < 0 || indexPath.item >= numberOfItemsInSection(0)) return;
    if (auto cell = cellForItem(indexPath)) {
        cell->setHighlighted(true);
        cell->setHighlighted(false);
    }
    auto delegate = delegate_.lock();
    const bool selected =
        std::find(selectedItems_.begin(), selectedItems_.end(), indexPath.item) != selectedItems_.end();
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

void UICollectionView::scrollRectToVisible(const CGRect& rect, bool animated) {
    if (!layout_) return;
    const auto geometry = layout_->sectionGeometry(numberOfItemsInSection(0), bounds().size);
    const CGFloat width = bounds().size.width;
    CGFloat target = offset_;
    if (rect.minX() < offset_) {
        target = rect.minX();
    } else if (rect.maxX() > offset_ + width) {
        target = rect.maxX() - width;
    }
    target = std::clamp(target, geometry.minOffset, std::max(geometry.minOffset, geometry.maxOffset));
    if (target != offset_) setContentOffset({target, 0}, animated);
}

void UICollectionView::dragBy(CGFloat distance) {
    if (!scrollEnabled_) return;
    if (!dragging_) {
        dragging_ = true;
        if (auto d = delegate_.lock()) d->scrollViewWillBeginDragging(*this);
    }
    animation_.reset();
    CGFloat target = offset_ + distance;
    if (!bounces_ && layout_) {
        const auto geometry = layout_->sectionGeometry(numberOfItemsInSection(0), bounds().size);
        target = std::clamp(target, geometry.minOffset, geometry.maxOffset);
    }
    moveTo(target);
}

void UICollectionView::endDragging() {
    dragging_ = false;
    if (!layout_) return;
    const auto geometry = layout_->sectionGeometry(numberOfItemsInSection(0), bounds().size);
    const CGFloat rest = geometry.restingOffset(offset_);
    scrollRecords_.push_back({offset_, rest, true});
    startAnimation(rest);
}

void UICollectionView::startAnimation(CGFloat target) {
    auto animation = std::make_shared<Animation>();
    animation->from = offset_;
    animation->to = target;
    animation->start = Dispatch::MainQueue::shared()->scheduler()->now();
    animation_ = animation;
    std::weak_ptr<UIView> weak = weak_from_this();
    Dispatch::MainQueue::shared()->asyncAfter(scrollFrameInterval, [weak, animation] {
        if (auto view = std::static_pointer_cast<UICollectionView>(weak.lock())) view->stepAnimation(animation);
    });
}

void UICollectionView::stepAnimation(const std::shared_ptr<Animation>& animation) {
    if (animation_ != animation) return;
    const auto elapsed = Dispatch::MainQueue::shared()->scheduler()->now() - animation->start;
    const double progress = std::min(1.0, Dispatch::toSeconds(elapsed) / Dispatch::toSeconds(scrollAnimationDuration));
    if (progress >= 1) animation_.reset();
    moveTo(animation->from + (animation->to - animation->from) * progress);
    if (progress >= 1 || animation_ != animation) return;
    std::weak_ptr<UIView> weak = weak_from_this();
    Dispatch::MainQueue::shared()->asyncAfter(scrollFrameInterval, [weak, animation] {
        if (auto view = std::static_pointer_cast<UICollectionView>(weak.lock())) view->stepAnimation(animation);
    });
}

}  // namespace UIKit
