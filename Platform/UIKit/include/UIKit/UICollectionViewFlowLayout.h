// UICollectionViewFlowLayout: items in one horizontally scrolling row, each as large as its
// delegate says, after the section inset and with the line spacing between neighbours; the content
// is as wide as the insets, items and spacings together. Without a delegate (or for what it leaves
// to the layout) the layout's own item size, inset and spacings apply. Right to left the row is shown
// mirrored. Main-thread only.
//   auto layout = std::make_shared<UIKit::UICollectionViewFlowLayout>();
//   layout->setDelegate(bar);   // sizes, insets and spacings per item
#pragma once

#include <memory>
#include <optional>

#include "UIKit/IndexPath.h"
#include "UIKit/UICollectionViewCompositionalLayout.h"
#include "UIKit/UIEdgeInsets.h"

namespace UIKit {

// What a flow layout asks its delegate, item by item.
class UICollectionViewDelegateFlowLayout {
public:
    virtual ~UICollectionViewDelegateFlowLayout() = default;
    virtual std::optional<CGSize> sizeForItem(const IndexPath&) const { return std::nullopt; }
    virtual std::optional<UIEdgeInsets> insetForSection(int) const { return std::nullopt; }
    virtual std::optional<CGFloat> minimumLineSpacingForSection(int) const { return std::nullopt; }
    virtual std::optional<CGFloat> minimumInteritemSpacingForSection(int) const { return std::nullopt; }
};

class UICollectionViewFlowLayout final : public UICollectionViewLayout {
public:
    CGSize itemSize() const { return itemSize_; }
    void setItemSize(CGSize size) { itemSize_ = size; }
    UIEdgeInsets sectionInset() const { return sectionInset_; }
    void setSectionInset(UIEdgeInsets inset) { sectionInset_ = inset; }
    CGFloat minimumLineSpacing() const { return minimumLineSpacing_; }
    void setMinimumLineSpacing(CGFloat spacing) { minimumLineSpacing_ = spacing; }
    // The delegate is held weakly.
    void setDelegate(std::weak_ptr<const UICollectionViewDelegateFlowLayout> delegate) {
        delegate_ = std::move(delegate);
    }

    // Marks the layout invalid; the collection view asks it again at its next layout pass.
    void invalidateLayout() { ++invalidationCount_; }
    int invalidationCount() const { return invalidationCount_; }
    // Returns the width of the content laid out at the last geometry request.
    CGFloat contentWidth() const { return contentWidth_; }

    UICollectionViewSectionGeometry sectionGeometry(int itemCount, CGSize container) const override;
    // Returns true: right to left, the row runs from the right edge.
    bool flipsHorizontallyInOppositeLayoutDirection() const override { return true; }

private:
    CGSize itemSize_{50, 50};
    UIEdgeInsets sectionInset_;
    CGFloat minimumLineSpacing_ = 10;
    std::weak_ptr<const UICollectionViewDelegateFlowLayout> delegate_;
    int invalidationCount_ = 0;
    mutable CGFloat contentWidth_ = 0;
};

}  // namespace UIKit
