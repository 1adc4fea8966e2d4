#include "UIKit/UICollectionViewCompositionalLayout.h"

#include <algorithm>
#include <cmath>

namespace UIKit {

using Behavior = UICollectionLayoutSectionOrthogonalScrollingBehavior;

CGFloat NSCollectionLayoutDimension::resolved(CGSize container) const {
    switch (kind_) {
        case Kind::absolute: return dimension_;
        case Kind::fractionalWidth: return dimension_ * container.width;
        case Kind::fractionalHeight: return dimension_ * container.height;
    }
    return dimension_;
}

CGSize NSCollectionLayoutSize::resolved(CGSize container) const {
    return {widthDimension.resolved(container), heightDimension.resolved(container)};
}

NSCollectionLayoutItem::~NSCollectionLayoutItem() = default;

std::shared_ptr<NSCollectionLayoutItem> NSCollectionLayoutItem::make(NSCollectionLayoutSize size) {
    return std::make_shared<NSCollectionLayoutItem>(size);
}

std::shared_ptr<NSCollectionLayoutGroup> NSCollectionLayoutGroup::horizontal(
    NSCollectionLayoutSize size, std::vector<std::shared_ptr<NSCollectionLayoutItem>> subitems) {
    return std::make_shared<NSCollectionLayoutGroup>(size, std::move(subitems));
}

std::shared_ptr<NSCollectionLayoutSection> NSCollectionLayoutSection::make(
    std::shared_ptr<NSCollectionLayoutGroup> group) {
    return std::make_shared<NSCollectionLayoutSection>(std::move(group));
}

UICollectionViewLayout::~UICollectionViewLayout() = default;
void UICollectionViewLayout::didLayOut(const std::vector<NSCollectionLayoutVisibleItem>&, CGPoint, CGSize) const {}

UICollectionViewSectionGeometry UICollectionViewCompositionalLayout::sectionGeometry(int itemCount,
                                                                                    CGSize container) const {
    UICollectionViewSectionGeometry out;
    const NSCollectionLayoutGroup& group = *section_->group();
    const CGSize groupSize = group.layoutSize().resolved(container);
    std::vector<CGSize> subitemSizes;
    for (const auto& sub : group.subitems()) subitemSizes.push_back(sub->layoutSize().resolved(groupSize));
    if (subitemSizes.empty()) subitemSizes.push_back(groupSize);
    const int perGroup = static_cast<int>(subitemSizes.size());

    const Behavior behavior = section_->orthogonalScrollingBehavior();
    const NSDirectionalEdgeInsets insets = section_->contentInsets();
    const CGFloat centring = behavior == Behavior::groupPagingCentered ? (container.width - groupSize.width) / 2 : 0;
    const CGFloat leading = insets.leading + centring;
    const CGFloat trailing = insets.trailing + centring;
    const CGFloat spacing = section_->interGroupSpacing();
    const CGFloat pitch = groupSize.width + spacing;

    const int count = std::max(itemCount, 0);
    out.itemFrames.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int g = i / perGroup;
        CGFloat x = leading + g * pitch;
        for (int k = 0; k < i % perGroup; ++k) x += subitemSizes[static_cast<std::size_t>(k)].width;
        const CGSize size = subitemSizes[static_cast<std::size_t>(i % perGroup)];
        out.itemFrames.emplace_back(x, insets.top, size.width, size.height);
    }
    const int groups = (count + perGroup - 1) / perGroup;
    const CGFloat contentWidth =
        leading + groups * groupSize.width + std::max(groups - 1, 0) * spacing + trailing;
    out.minOffset = 0;
    out.maxOffset = std::max<CGFloat>(0, contentWidth - container.width);

    const CGFloat minOffset = out.minOffset;
    const CGFloat maxOffset = out.maxOffset;
    const CGFloat page = container.width;
    const CGFloat groupEdge = leading - insets.leading;
    out.restingOffset = [=](CGFloat offset) {
        auto clamp = [&](CGFloat o) { return std::clamp(o, minOffset, maxOffset); };
        if (!std::isfinite(offset)) return minOffset;
        switch (behavior) {
            case Behavior::groupPagingCentered:
            case Behavior::groupPaging:
            case Behavior::continuousGroupLeadingBoundary: {
                if (pitch <= 0 || groups == 0) return clamp(offset);
                const CGFloat origin = behavior == Behavior::groupPagingCentered ? 0 : groupEdge;
                const CGFloat g = std::clamp<CGFloat>(std::round((offset - origin) / pitch), 0, groups - 1);
                return clamp(origin + g * pitch);
            }
            case Behavior::paging:
                return page > 0 ? clamp(std::round(offset / page) * page) : clamp(offset);
            case Behavior::none:
            case Behavior::continuous:
                return clamp(offset);
        }
        return clamp(offset);
    };
    return out;
}

void UICollectionViewCompositionalLayout::didLayOut(const std::vector<NSCollectionLayoutVisibleItem>& visible,
                                                    CGPoint offset, CGSize container) const {
    // A copy: the handler may replace the section's handler or the collection view's layout.
    if (auto handler = section_->visibleItemsInvalidationHandler()) {
        handler(visible, offset, NSCollectionLayoutEnvironment{{container}});
    }
}

}  // namespace UIKit
