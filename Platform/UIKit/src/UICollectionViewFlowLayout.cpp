/*
 * Places the items of section 0 in one horizontal row, preferring the delegate's insets, spacing
 * and sizes and falling back to the layout's own values wherever it gives none.
 */
#include "UIKit/UICollectionViewFlowLayout.h"

#include <algorithm>

namespace UIKit {

UICollectionViewSectionGeometry UICollectionViewFlowLayout::sectionGeometry(int itemCount, CGSize container) const {
    const auto delegate = delegate_.lock();
    const UIEdgeInsets inset = (delegate ? delegate->insetForSection(0) : std::nullopt).value_or(sectionInset_);
    const CGFloat spacing =
        (delegate ? delegate->minimumLineSpacingForSection(0) : std::nullopt).value_or(minimumLineSpacing_);
    UICollectionViewSectionGeometry geometry;
    CGFloat x = inset.left;
    for (int i = 0; i < itemCount; ++i) {
        const CGSize size =
            (delegate ? delegate->sizeForItem(IndexPath::forItem(i, 0)) : std::nullopt).value_or(itemSize_);
        if (i > 0) x += spacing;
        geometry.itemFrames.push_back({x, inset.top, size.width, size.height});
        x += size.width;
    }
    // Insets of 10, two 100-wide items and spacing 5 give 10 + 100 + 5 + 100 + 10 = 225, so a
    // 200-wide container scrolls up to 25.
    contentWidth_ = x + inset.right;
    geometry.minOffset = 0;
    geometry.maxOffset = std::max(0.0, contentWidth_ - container.width);
    const CGFloat low = geometry.minOffset;
    const CGFloat high = geometry.maxOffset;
    geometry.restingOffset = [low, high](CGFloat offset) { return std::clamp(offset, low, high); };
    return geometry;
}

}  // namespace UIKit
