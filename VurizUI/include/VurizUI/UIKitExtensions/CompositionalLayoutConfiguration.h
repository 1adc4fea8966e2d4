// A compact description of a compositional layout with one group per section, and the installer that
// turns it into a collection view's layout whose sections a provider object may refine, section by
// section: decorations, content insets, inter-group spacing, headers and footers.
//
// The provider is held weakly and asked again for every section the layout builds, so a provider
// that has gone away yields plain sections (with the configuration's inter-group spacing). The
// layout holds the collection view weakly. Main-thread only.
//   auto config = CompositionalLayoutConfiguration::withHeight(Dimension::absolute(64), {.numberOfItemsInGroup = 1, …});
//   UICollectionViewExt::setCompositionalLayout(*collectionView, config, screen);   // the screen adopts the provider protocols it needs
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "UIKit/UICollectionView.h"
#include "UIKit/UICollectionViewCompositionalLayout.h"

namespace VurizUI {

// The direction in which a group lays its items out.
enum class CompositionalLayoutGroupOrientation {
    horizontal,  // side by side
    vertical,    // one above the other
};

// Everything of a configuration but the two sizes, as its initializers take it.
struct CompositionalLayoutGroupSettings {
    CompositionalLayoutGroupOrientation groupOrientation;
    int numberOfItemsInGroup;
    UIKit::CGFloat interSectionSpacing;
    UIKit::CGFloat interGroupSpacing;
    std::optional<UIKit::NSCollectionLayoutSpacing> interItemSpacing;
    std::optional<UIKit::UICollectionLayoutSectionOrthogonalScrollingBehavior> orthogonalScrollingBehavior;
    UIKit::UICollectionViewScrollDirection scrollDirection;
};

struct CompositionalLayoutConfiguration {
    UIKit::NSCollectionLayoutSize itemSize;
    UIKit::NSCollectionLayoutSize groupSize;
    CompositionalLayoutGroupOrientation groupOrientation;
    // Items per group.
    int numberOfItemsInGroup;
    // Space between sections (layout-wide).
    UIKit::CGFloat interSectionSpacing;
    // Space between the groups of a section, unless a provider gives one.
    UIKit::CGFloat interGroupSpacing;
    // Space between the items of a group; none leaves the platform's default.
    std::optional<UIKit::NSCollectionLayoutSpacing> interItemSpacing;
    // None leaves the section's default (no orthogonal scrolling).
    std::optional<UIKit::UICollectionLayoutSectionOrthogonalScrollingBehavior> orthogonalScrollingBehavior;
    UIKit::UICollectionViewScrollDirection scrollDirection;

    using Dimension = UIKit::NSCollectionLayoutDimension;

    // Returns the configuration of `itemSize` and `groupSize`.
    static CompositionalLayoutConfiguration make(UIKit::NSCollectionLayoutSize itemSize,
                                                 UIKit::NSCollectionLayoutSize groupSize,
                                                 const CompositionalLayoutGroupSettings& rest);
    // Items of itemWidth × itemHeight in groups of groupWidth × groupHeight.
    static CompositionalLayoutConfiguration withDimensions(Dimension itemWidth, Dimension itemHeight,
                                                           Dimension groupWidth, Dimension groupHeight,
                                                           const CompositionalLayoutGroupSettings& rest);
    // Items and groups both of width × height.
    static CompositionalLayoutConfiguration withSize(Dimension width, Dimension height,
                                                     const CompositionalLayoutGroupSettings& rest);
    // Full-width items of `itemHeight` in full-width groups of `groupHeight`.
    static CompositionalLayoutConfiguration withHeights(Dimension itemHeight, Dimension groupHeight,
                                                        const CompositionalLayoutGroupSettings& rest);
    // Full-width items and groups, both of `height`.
    static CompositionalLayoutConfiguration withHeight(Dimension height, const CompositionalLayoutGroupSettings& rest);

    // The item, group and section one configuration makes (inter-group spacing and orthogonal
    // scrolling are left to the installer).
    struct LayoutComponents {
        std::shared_ptr<UIKit::NSCollectionLayoutItem> item;
        std::shared_ptr<UIKit::NSCollectionLayoutGroup> group;
        std::shared_ptr<UIKit::NSCollectionLayoutSection> section;
    };
    // Returns a new item of `itemSize`, a group of `groupSize` along the orientation (a one-item
    // group lists its item; larger groups repeat it `numberOfItemsInGroup` times) with the
    // inter-item spacing, and a section of that group.
    LayoutComponents makeLayoutComponents() const;

    friend bool operator==(const CompositionalLayoutConfiguration&, const CompositionalLayoutConfiguration&) = default;
};

// What a provider may give, by section. A provider adopts any of these.
class CollectionViewDecorationItemProvidable {
public:
    virtual ~CollectionViewDecorationItemProvidable() = default;
    virtual std::vector<std::shared_ptr<UIKit::NSCollectionLayoutDecorationItem>> decorationItems(int section) = 0;
};

class CollectionViewSectionInsetProvidable {
public:
    virtual ~CollectionViewSectionInsetProvidable() = default;
    virtual UIKit::NSDirectionalEdgeInsets sectionInsets(UIKit::UICollectionView& collectionView, int section) = 0;
};

class CollectionViewSectionInterGroupSpacingProvidable {
public:
    virtual ~CollectionViewSectionInterGroupSpacingProvidable() = default;
    virtual UIKit::CGFloat interGroupSpacing(int section) = 0;
};

class CollectionViewBoundarySupplementaryItemsProvidable {
public:
    virtual ~CollectionViewBoundarySupplementaryItemsProvidable() = default;
    virtual std::vector<std::shared_ptr<UIKit::NSCollectionLayoutBoundarySupplementaryItem>> boundarySupplementaryItems(
        int section) = 0;
};

// One provider object seen through each protocol it adopts, held weakly.
struct CompositionalLayoutProvider {
    std::weak_ptr<CollectionViewDecorationItemProvidable> decorations;
    std::weak_ptr<CollectionViewSectionInsetProvidable> insets;
    std::weak_ptr<CollectionViewSectionInterGroupSpacingProvidable> interGroupSpacing;
    std::weak_ptr<CollectionViewBoundarySupplementaryItemsProvidable> boundaryItems;

    // Returns the views of `provider` through the protocols it adopts (none for null).
    template <class Provider>
    static CompositionalLayoutProvider of(const std::shared_ptr<Provider>& provider) {
        CompositionalLayoutProvider out;
        if constexpr (std::is_polymorphic_v<Provider>) {
            out.decorations = std::dynamic_pointer_cast<CollectionViewDecorationItemProvidable>(provider);
            out.insets = std::dynamic_pointer_cast<CollectionViewSectionInsetProvidable>(provider);
            out.interGroupSpacing =
                std::dynamic_pointer_cast<CollectionViewSectionInterGroupSpacingProvidable>(provider);
            out.boundaryItems = std::dynamic_pointer_cast<CollectionViewBoundarySupplementaryItemsProvidable>(provider);
        }
        return out;
    }
};

namespace UICollectionViewExt {

// Installs a compositional layout made from `configuration` (not animated): every section is the
// configuration's, refined by what the provider adopts; the layout's inter-section spacing and
// scroll direction come from the configuration.
void setCompositionalLayout(UIKit::UICollectionView& collectionView,
                            const CompositionalLayoutConfiguration& configuration,
                            const CompositionalLayoutProvider& provider = {});
template <class Provider>
void setCompositionalLayout(UIKit::UICollectionView& collectionView,
                            const CompositionalLayoutConfiguration& configuration,
                            const std::shared_ptr<Provider>& provider) {
    setCompositionalLayout(collectionView, configuration, CompositionalLayoutProvider::of(provider));
}

}  // namespace UICollectionViewExt

}  // namespace VurizUI

template <>
struct std::hash<VurizUI::CompositionalLayoutConfiguration> {
    std::size_t operator()(const VurizUI::CompositionalLayoutConfiguration& c) const noexcept;
};
