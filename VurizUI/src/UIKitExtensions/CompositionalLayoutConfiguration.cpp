/*
 * Turns a small value description of a grid or list into a compositional layout and installs it on
 * a collection view. The factory functions all funnel into make, which joins the sizes with the
 * shared group settings. Later, each time the layout asks for a section, a block builds fresh
 * components from the stored configuration and lets the provider's objects adjust them by section
 * index. The hash at the end covers the same configuration values, so a configuration can serve as
 * a key.
 */
#include "VurizUI/UIKitExtensions/CompositionalLayoutConfiguration.h"

#include <functional>

namespace VurizUI {

using UIKit::NSCollectionLayoutDimension;
using UIKit::NSCollectionLayoutGroup;
using UIKit::NSCollectionLayoutSize;

CompositionalLayoutConfiguration CompositionalLayoutConfiguration::make(NSCollectionLayoutSize itemSize,
                                                                        NSCollectionLayoutSize groupSize,
                                                                        const CompositionalLayoutGroupSettings& rest) {
    // The values are matched by position, so their order must follow the configuration's own. The
    // two spacings stand side by side and are both numbers, so swapping them would go unnoticed by
    // the compiler.
    return {itemSize,
            groupSize,
            rest.groupOrientation,
            rest.numberOfItemsInGroup,
            rest.interSectionSpacing,
            rest.interGroupSpacing,
            rest.interItemSpacing,
            rest.orthogonalScrollingBehavior,
            rest.scrollDirection};
}

CompositionalLayoutConfiguration CompositionalLayoutConfiguration::withDimensions(
    Dimension itemWidth, Dimension itemHeight, Dimension groupWidth, Dimension groupHeight,
    const CompositionalLayoutGroupSettings& rest) {
    return make({itemWidth, itemHeight}, {groupWidth, groupHeight}, rest);
}

// Item and group get the same size, but a fractional item is measured against its group. A
// fractional width of 0.5 makes the group half the container and the item half of that, a quarter;
// an absolute 44 stays 44 for both.
CompositionalLayoutConfiguration CompositionalLayoutConfiguration::withSize(
    Dimension width, Dimension height, const CompositionalLayoutGroupSettings& rest) {
    return make({width, height}, {width, height}, rest);
}

// Items fill the width of their group and groups fill the width of their container, which leaves
// only the heights to choose.
CompositionalLayoutConfiguration CompositionalLayoutConfiguration::withHeights(
    Dimension itemHeight, Dimension groupHeight, const CompositionalLayoutGroupSettings& rest) {
    return make({NSCollectionLayoutDimension::fractionalWidth(1.0), itemHeight},
                {NSCollectionLayoutDimension::fractionalWidth(1.0), groupHeight}, rest);
}

CompositionalLayoutConfiguration CompositionalLayoutConfiguration::withHeight(
    Dimension height, const CompositionalLayoutGroupSettings& rest) {
    return withHeights(height, height, rest);
}

// Makes new objects on each call, so a caller may change the returned section without touching
// another one. Spacing between groups is not applied here; setCompositionalLayout sets it on the
// section.
CompositionalLayoutConfiguration::LayoutComponents CompositionalLayoutConfiguration::makeLayoutComponents() const {
    auto item = UIKit::NSCollectionLayoutItem::make(itemSize);
    const bool vertical = groupOrientation == CompositionalLayoutGroupOrientation::vertical;
    std::shared_ptr<NSCollectionLayoutGroup> group;
    // A single item goes in as a one-element list; other counts use the overload that takes the
    // count. The orientation picks only the axis in either case.
    if (numberOfItemsInGroup == 1) {
        group = vertical ? NSCollectionLayoutGroup::vertical(groupSize, {item})
                         : NSCollectionLayoutGroup::horizontal(groupSize, {item});
    } else {
        group = vertical ? NSCollectionLayoutGroup::vertical(groupSize, item, numberOfItemsInGroup)
                         : NSCollectionLayoutGroup::horizontal(groupSize, item, numberOfItemsInGroup);
    }
    group->setInterItemSpacing(interItemSpacing);
    auto section = UIKit::NSCollectionLayoutSection::make(group);
    return {std::move(item), std::move(group), std::move(section)};
}

namespace UICollectionViewExt {

void setCompositionalLayout(UIKit::UICollectionView& collectionView,
                            const CompositionalLayoutConfiguration& configuration,
                            const CompositionalLayoutProvider& provider) {
    // The layout belongs to the collection view: it holds the view weakly, and the provider too.
    std::weak_ptr<UIKit::UIView> weakView = collectionView.weak_from_this();
    // The block runs whenever the layout needs a section, long after this function has returned,
    // so it owns copies of the configuration and provider. The provider's members are weak: their
    // owners must be kept alive elsewhere, and once one is gone its adjustment is simply skipped.
    auto layout = std::make_shared<UIKit::UICollectionViewCompositionalLayout>(
        [configuration, provider, weakView](int index, const UIKit::NSCollectionLayoutEnvironment&) {
            auto section = configuration.makeLayoutComponents().section;
            if (auto decorations = provider.decorations.lock())
                section->setDecorationItems(decorations->decorationItems(index));
            if (auto insets = provider.insets.lock()) {
                // The inset source needs the live collection view. The weak pointer is typed as a
                // plain view, hence the cast, and the insets are left alone if the view has gone.
                if (auto view = std::dynamic_pointer_cast<UIKit::UICollectionView>(weakView.lock())) {
                    section->setContentInsets(insets->sectionInsets(*view, index));
                }
            }
            // A live provider overrides the configured spacing for each section; the fixed value
            // is the fallback.
            if (auto spacing = provider.interGroupSpacing.lock()) {
                section->setInterGroupSpacing(spacing->interGroupSpacing(index));
            } else {
                section->setInterGroupSpacing(configuration.interGroupSpacing);
            }
            // Left unset, the section keeps its default scrolling behaviour.
            if (configuration.orthogonalScrollingBehavior) {
                section->setOrthogonalScrollingBehavior(*configuration.orthogonalScrollingBehavior);
            }
            if (auto boundary = provider.boundaryItems.lock()) {
                section->setBoundarySupplementaryItems(boundary->boundarySupplementaryItems(index));
            }
            return section;
        });
    // Section spacing and scroll direction belong to the whole layout, not to one section, so they
    // travel in a separate object that is set before the layout is installed without animation.
    auto layoutConfiguration = std::make_shared<UIKit::UICollectionViewCompositionalLayoutConfiguration>();
    layoutConfiguration->setInterSectionSpacing(configuration.interSectionSpacing);
    layoutConfiguration->setScrollDirection(configuration.scrollDirection);
    layout->setConfiguration(layoutConfiguration);
    collectionView.setCollectionViewLayout(layout, false);
}

}  // namespace UICollectionViewExt

}  // namespace VurizUI

// Equal configurations must give equal hashes, so a field that equality ignores must not be mixed
// in here.
std::size_t std::hash<VurizUI::CompositionalLayoutConfiguration>::operator()(
    const VurizUI::CompositionalLayoutConfiguration& c) const noexcept {
    std::size_t seed = 0;
    // The shifts of the running seed make the result depend on order, so the same two numbers
    // swapped between neighbouring fields normally hash differently.
    auto combine = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    combine(std::hash<UIKit::NSCollectionLayoutSize>()(c.itemSize));
    combine(std::hash<UIKit::NSCollectionLayoutSize>()(c.groupSize));
    combine(static_cast<std::size_t>(c.groupOrientation));
    combine(std::hash<int>()(c.numberOfItemsInGroup));
    combine(std::hash<double>()(c.interSectionSpacing));
    combine(std::hash<double>()(c.interGroupSpacing));
    // The presence flag is mixed in before the value, which keeps an empty optional distinct from
    // one whose value hashes to zero.
    combine(c.interItemSpacing.has_value());
    if (c.interItemSpacing) combine(std::hash<UIKit::NSCollectionLayoutSpacing>()(*c.interItemSpacing));
    combine(c.orthogonalScrollingBehavior.has_value());
    if (c.orthogonalScrollingBehavior) combine(static_cast<std::size_t>(*c.orthogonalScrollingBehavior));
    combine(static_cast<std::size_t>(c.scrollDirection));
    return seed;
}
