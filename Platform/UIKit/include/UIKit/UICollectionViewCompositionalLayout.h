// The compositional layout model of the collection view: sizes made of dimensions, items, groups of
// items, sections of groups with their decorations and boundary items, and the layout that places
// them.
//
// Value and reference types as on the platform: items, groups, sections and layouts are shared
// objects (configure them before handing them to a collection view); main-thread only.
//
// Two forms of layout. Made from one section, the layout places that section's groups in a row that
// scrolls sideways, each group holding its subitems side by side; with the group-paging-centred
// behaviour the section is inset so that the first and the last group can rest centred (the offset
// that centres group g is g × (group width + inter-group spacing)). Made from a section provider,
// the layout asks the provider for each section at every layout pass and stacks the sections along
// its configuration's scroll direction, `interSectionSpacing` apart: within a section (after its
// content insets and a leading header) the groups follow one another along the scroll direction,
// `interGroupSpacing` apart, or run across it in one band when the section scrolls orthogonally;
// a group lays its items out along its own axis, `interItemSpacing` apart. A background decoration
// item covers its section's frame less the item's own insets.
//   auto item = NSCollectionLayoutItem::make({NSCollectionLayoutDimension::absolute(200), ...});
//   auto section = NSCollectionLayoutSection::make(NSCollectionLayoutGroup::horizontal(size, {item}));
//   section->setOrthogonalScrollingBehavior(UICollectionLayoutSectionOrthogonalScrollingBehavior::groupPagingCentered);
//   auto layout = std::make_shared<UICollectionViewCompositionalLayout>(section);
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "CoreGraphics/CGGeometry.h"
#include "UIKit/IndexPath.h"

namespace UIKit {

class UIView;
using CoreGraphics::CGFloat;
using CoreGraphics::CGPoint;
using CoreGraphics::CGRect;
using CoreGraphics::CGSize;

// One length of a layout size: absolute points or a fraction of the container's width or height.
class NSCollectionLayoutDimension {
public:
    enum class Kind {
        absolute,          // `dimension` points
        fractionalWidth,   // `dimension` × the container's width
        fractionalHeight,  // `dimension` × the container's height
    };
    static NSCollectionLayoutDimension absolute(CGFloat points) { return {Kind::absolute, points}; }
    static NSCollectionLayoutDimension fractionalWidth(CGFloat f) { return {Kind::fractionalWidth, f}; }
    static NSCollectionLayoutDimension fractionalHeight(CGFloat f) { return {Kind::fractionalHeight, f}; }

    Kind kind() const { return kind_; }
    CGFloat dimension() const { return dimension_; }
    bool isAbsolute() const { return kind_ == Kind::absolute; }
    // Returns the length in points inside a container of `container` size.
    CGFloat resolved(CGSize container) const;
    friend bool operator==(const NSCollectionLayoutDimension&, const NSCollectionLayoutDimension&) = default;

private:
    NSCollectionLayoutDimension(Kind kind, CGFloat dimension) : kind_(kind), dimension_(dimension) {}
    Kind kind_;
    CGFloat dimension_;
};

struct NSCollectionLayoutSize {
    NSCollectionLayoutDimension widthDimension;
    NSCollectionLayoutDimension heightDimension;
    // Returns the size in points inside a container of `container` size.
    CGSize resolved(CGSize container) const;
    friend bool operator==(const NSCollectionLayoutSize&, const NSCollectionLayoutSize&) = default;
};

struct NSDirectionalEdgeInsets {
    CGFloat top = 0;
    CGFloat leading = 0;
    CGFloat bottom = 0;
    CGFloat trailing = 0;
    friend bool operator==(const NSDirectionalEdgeInsets&, const NSDirectionalEdgeInsets&) = default;
};

// The space between the items of a group: exactly `spacing` points, or at least that much (a flexible
// spacing is laid out at its minimum here).
class NSCollectionLayoutSpacing {
public:
    static NSCollectionLayoutSpacing fixed(CGFloat points) { return {false, points}; }
    static NSCollectionLayoutSpacing flexible(CGFloat points) { return {true, points}; }
    bool isFlexibleSpacing() const { return flexible_; }
    bool isFixedSpacing() const { return !flexible_; }
    CGFloat spacing() const { return spacing_; }
    friend bool operator==(const NSCollectionLayoutSpacing&, const NSCollectionLayoutSpacing&) = default;

private:
    NSCollectionLayoutSpacing(bool flexible, CGFloat spacing) : flexible_(flexible), spacing_(spacing) {}
    bool flexible_;
    CGFloat spacing_;
};

class NSCollectionLayoutItem {
public:
    explicit NSCollectionLayoutItem(NSCollectionLayoutSize size) : layoutSize_(size) {}
    virtual ~NSCollectionLayoutItem();
    // Returns a new item of `size` (itemWithLayoutSize:).
    static std::shared_ptr<NSCollectionLayoutItem> make(NSCollectionLayoutSize size);
    const NSCollectionLayoutSize& layoutSize() const { return layoutSize_; }

private:
    NSCollectionLayoutSize layoutSize_;
};

class NSCollectionLayoutGroup final : public NSCollectionLayoutItem {
public:
    // The direction in which a group lays its items out.
    enum class Axis {
        horizontal,  // side by side, leading to trailing
        vertical,    // one above the other, top to bottom
    };

    NSCollectionLayoutGroup(NSCollectionLayoutSize size, std::vector<std::shared_ptr<NSCollectionLayoutItem>> subitems,
                            Axis axis = Axis::horizontal, std::optional<int> repeatCount = std::nullopt)
        : NSCollectionLayoutItem(size), subitems_(std::move(subitems)), axis_(axis), repeatCount_(repeatCount) {}
    // Returns a new group of `size` whose subitems sit side by side (horizontalGroupWithLayoutSize:subitems:).
    static std::shared_ptr<NSCollectionLayoutGroup> horizontal(
        NSCollectionLayoutSize size, std::vector<std::shared_ptr<NSCollectionLayoutItem>> subitems);
    // Returns a new group of `size` whose subitems sit one above the other.
    static std::shared_ptr<NSCollectionLayoutGroup> vertical(
        NSCollectionLayoutSize size, std::vector<std::shared_ptr<NSCollectionLayoutItem>> subitems);
    // Returns a new group of `size` holding `count` copies of `subitem` along the axis
    // (…GroupWithLayoutSize:repeatingSubitem:count:); a count below 1 counts as 1.
    static std::shared_ptr<NSCollectionLayoutGroup> horizontal(NSCollectionLayoutSize size,
                                                               std::shared_ptr<NSCollectionLayoutItem> subitem,
                                                               int count);
    static std::shared_ptr<NSCollectionLayoutGroup> vertical(NSCollectionLayoutSize size,
                                                             std::shared_ptr<NSCollectionLayoutItem> subitem,
                                                             int count);

    const std::vector<std::shared_ptr<NSCollectionLayoutItem>>& subitems() const { return subitems_; }
    Axis axis() const { return axis_; }
    // The count of a group made from a repeating subitem; none for a group made from a list.
    std::optional<int> repeatCount() const { return repeatCount_; }
    // Returns how many items one group holds.
    int itemsPerGroup() const;
    // The space between neighbouring items; none leaves them touching.
    const std::optional<NSCollectionLayoutSpacing>& interItemSpacing() const { return interItemSpacing_; }
    void setInterItemSpacing(std::optional<NSCollectionLayoutSpacing> spacing) {
        interItemSpacing_ = std::move(spacing);
    }

private:
    std::vector<std::shared_ptr<NSCollectionLayoutItem>> subitems_;
    Axis axis_;
    std::optional<int> repeatCount_;
    std::optional<NSCollectionLayoutSpacing> interItemSpacing_;
};

// A view drawn behind a section (its background), found by its element kind.
class NSCollectionLayoutDecorationItem {
public:
    explicit NSCollectionLayoutDecorationItem(std::string elementKind) : elementKind_(std::move(elementKind)) {}
    // Returns a new background decoration of `elementKind` (backgroundDecorationItemWithElementKind:).
    static std::shared_ptr<NSCollectionLayoutDecorationItem> background(std::string elementKind);
    const std::string& elementKind() const { return elementKind_; }
    int zIndex() const { return zIndex_; }
    void setZIndex(int z) { zIndex_ = z; }
    // Insets of the decoration from its section's frame.
    const NSDirectionalEdgeInsets& contentInsets() const { return contentInsets_; }
    void setContentInsets(NSDirectionalEdgeInsets insets) { contentInsets_ = insets; }

private:
    std::string elementKind_;
    int zIndex_ = 0;
    NSDirectionalEdgeInsets contentInsets_;
};

// Where a boundary item sits on its section (the platform's raw values).
enum class NSRectAlignment : int {
    none = 0,
    top = 1,
    topLeading = 2,
    leading = 3,
    bottomLeading = 4,
    bottom = 5,
    bottomTrailing = 6,
    trailing = 7,
    topTrailing = 8,
};

// A header or footer of a section: a supplementary view of `elementKind` along one of its edges.
class NSCollectionLayoutBoundarySupplementaryItem {
public:
    NSCollectionLayoutBoundarySupplementaryItem(NSCollectionLayoutSize size, std::string elementKind,
                                                NSRectAlignment alignment)
        : layoutSize_(size), elementKind_(std::move(elementKind)), alignment_(alignment) {}
    // Returns a new boundary item (boundarySupplementaryItemWithLayoutSize:elementKind:alignment:).
    static std::shared_ptr<NSCollectionLayoutBoundarySupplementaryItem> make(NSCollectionLayoutSize size,
                                                                             std::string elementKind,
                                                                             NSRectAlignment alignment);
    const NSCollectionLayoutSize& layoutSize() const { return layoutSize_; }
    const std::string& elementKind() const { return elementKind_; }
    // Where it sits: top and leading edges put it before the section's groups, the others after.
    NSRectAlignment alignment() const { return alignment_; }

private:
    NSCollectionLayoutSize layoutSize_;
    std::string elementKind_;
    NSRectAlignment alignment_;
};

// How a section scrolls across the collection view (the platform's raw values).
enum class UICollectionLayoutSectionOrthogonalScrollingBehavior : int {
    none = 0,                            // the section does not scroll on its own
    continuous = 1,                      // free scrolling, resting anywhere
    continuousGroupLeadingBoundary = 2,  // free scrolling, resting on a group's leading edge
    paging = 3,                          // resting on whole container widths
    groupPaging = 4,                     // resting on a group's leading edge, one group per swipe
    groupPagingCentered = 5,             // resting with one group centred
};

// An item the handler sees: its index path and its frame in the section's content coordinates.
struct NSCollectionLayoutVisibleItem {
    IndexPath indexPath;
    CGRect frame;
};

struct NSCollectionLayoutContainer {
    CGSize contentSize;  // the size the section is laid out in (the collection view's bounds)
};

struct NSCollectionLayoutEnvironment {
    NSCollectionLayoutContainer container;
};

class NSCollectionLayoutSection {
public:
    // Gets the visible items (in the order the layout lists them: by index), the section's content
    // offset and the layout environment.
    using VisibleItemsInvalidationHandler = std::function<void(const std::vector<NSCollectionLayoutVisibleItem>&,
                                                               CGPoint, const NSCollectionLayoutEnvironment&)>;

    explicit NSCollectionLayoutSection(std::shared_ptr<NSCollectionLayoutGroup> group) : group_(std::move(group)) {}
    // Returns a new section of `group` (sectionWithGroup:).
    static std::shared_ptr<NSCollectionLayoutSection> make(std::shared_ptr<NSCollectionLayoutGroup> group);

    const std::shared_ptr<NSCollectionLayoutGroup>& group() const { return group_; }
    UICollectionLayoutSectionOrthogonalScrollingBehavior orthogonalScrollingBehavior() const { return behavior_; }
    void setOrthogonalScrollingBehavior(UICollectionLayoutSectionOrthogonalScrollingBehavior b) { behavior_ = b; }
    CGFloat interGroupSpacing() const { return interGroupSpacing_; }
    void setInterGroupSpacing(CGFloat spacing) { interGroupSpacing_ = spacing; }
    const NSDirectionalEdgeInsets& contentInsets() const { return contentInsets_; }
    void setContentInsets(NSDirectionalEdgeInsets insets) { contentInsets_ = insets; }
    const VisibleItemsInvalidationHandler& visibleItemsInvalidationHandler() const { return handler_; }
    void setVisibleItemsInvalidationHandler(VisibleItemsInvalidationHandler handler) { handler_ = std::move(handler); }
    // The views drawn behind the section.
    const std::vector<std::shared_ptr<NSCollectionLayoutDecorationItem>>& decorationItems() const {
        return decorations_;
    }
    void setDecorationItems(std::vector<std::shared_ptr<NSCollectionLayoutDecorationItem>> items) {
        decorations_ = std::move(items);
    }
    // The section's headers and footers.
    const std::vector<std::shared_ptr<NSCollectionLayoutBoundarySupplementaryItem>>& boundarySupplementaryItems()
        const {
        return boundaryItems_;
    }
    void setBoundarySupplementaryItems(
        std::vector<std::shared_ptr<NSCollectionLayoutBoundarySupplementaryItem>> items) {
        boundaryItems_ = std::move(items);
    }

private:
    std::shared_ptr<NSCollectionLayoutGroup> group_;
    UICollectionLayoutSectionOrthogonalScrollingBehavior behavior_ =
        UICollectionLayoutSectionOrthogonalScrollingBehavior::none;
    CGFloat interGroupSpacing_ = 0;
    NSDirectionalEdgeInsets contentInsets_;
    VisibleItemsInvalidationHandler handler_;
    std::vector<std::shared_ptr<NSCollectionLayoutDecorationItem>> decorations_;
    std::vector<std::shared_ptr<NSCollectionLayoutBoundarySupplementaryItem>> boundaryItems_;
};

// The direction in which a layout's content scrolls (the platform's raw values).
enum class UICollectionViewScrollDirection : int {
    vertical = 0,
    horizontal = 1,
};

// Layout-wide settings of a compositional layout.
class UICollectionViewCompositionalLayoutConfiguration {
public:
    UICollectionViewScrollDirection scrollDirection() const { return scrollDirection_; }
    void setScrollDirection(UICollectionViewScrollDirection direction) { scrollDirection_ = direction; }
    // The space between neighbouring sections.
    CGFloat interSectionSpacing() const { return interSectionSpacing_; }
    void setInterSectionSpacing(CGFloat spacing) { interSectionSpacing_ = spacing; }

private:
    UICollectionViewScrollDirection scrollDirection_ = UICollectionViewScrollDirection::vertical;
    CGFloat interSectionSpacing_ = 0;
};

// One decoration view placed by a layout pass.
struct UICollectionViewDecorationPlacement {
    std::string elementKind;
    int section = 0;
    CGRect frame;  // in content coordinates
    int zIndex = 0;
};

// Where the items of a section go, for a number of items and a container size.
struct UICollectionViewSectionGeometry {
    std::vector<CGRect> itemFrames;  // by item index, in the section's content coordinates
    CGFloat minOffset = 0;           // the smallest horizontal content offset
    CGFloat maxOffset = 0;           // the largest horizontal content offset
    // Returns the resting offset nearest `offset` that the section's scrolling behaviour allows.
    std::function<CGFloat(CGFloat)> restingOffset;
};

// Where everything of a collection view goes, for the item counts of its sections and a container size.
struct UICollectionViewContentGeometry {
    std::vector<std::vector<CGRect>> itemFrames;  // by section, then item, in content coordinates
    std::vector<UICollectionViewDecorationPlacement> decorations;
    CGSize contentSize;
    UICollectionViewScrollDirection scrollDirection = UICollectionViewScrollDirection::horizontal;
};

// The layout object of a collection view.
class UICollectionViewLayout {
public:
    using DecorationViewFactory = std::function<std::shared_ptr<UIView>()>;

    virtual ~UICollectionViewLayout();
    // Returns the geometry of section 0 with `itemCount` items in a container of `container` size.
    virtual UICollectionViewSectionGeometry sectionGeometry(int itemCount, CGSize container) const = 0;
    // Returns the geometry of every section (`itemCounts` by section). The default lays out section 0
    // as `sectionGeometry` does, in a row that scrolls sideways.
    virtual UICollectionViewContentGeometry contentGeometry(const std::vector<int>& itemCounts, CGSize container) const;
    // Tells the layout about the visible items after a layout pass (default: nothing).
    virtual void didLayOut(const std::vector<NSCollectionLayoutVisibleItem>& visible, CGPoint offset,
                           CGSize container) const;
    // Returns whether a collection view laid out right to left shows this layout's content mirrored
    // (false by default: the layout places items for the direction itself, or not at all).
    virtual bool flipsHorizontallyInOppositeLayoutDirection() const { return false; }

    // Registers the view type made for decorations of `elementKind`, replacing an earlier one.
    template <class View>
    void registerClassForDecorationView(const std::string& elementKind) {
        decorationFactories_[elementKind] = [] { return std::static_pointer_cast<UIView>(std::make_shared<View>()); };
    }
    void registerDecorationView(const std::string& elementKind, DecorationViewFactory factory) {
        decorationFactories_[elementKind] = std::move(factory);
    }
    bool isDecorationKindRegistered(const std::string& elementKind) const {
        return decorationFactories_.contains(elementKind);
    }
    // Returns a new view for a decoration of `elementKind`. Stops the program when nothing is
    // registered for the kind.
    std::shared_ptr<UIView> makeDecorationView(const std::string& elementKind) const;

private:
    std::unordered_map<std::string, DecorationViewFactory> decorationFactories_;
};

class UICollectionViewCompositionalLayout final : public UICollectionViewLayout {
public:
    // Returns the section at an index (the environment describes the collection view's bounds).
    using SectionProvider =
        std::function<std::shared_ptr<NSCollectionLayoutSection>(int, const NSCollectionLayoutEnvironment&)>;

    // A layout of one section that scrolls sideways.
    explicit UICollectionViewCompositionalLayout(std::shared_ptr<NSCollectionLayoutSection> section)
        : section_(std::move(section)) {}
    // A layout that asks `provider` for every section at every layout pass.
    explicit UICollectionViewCompositionalLayout(SectionProvider provider) : provider_(std::move(provider)) {}

    // The section of a one-section layout; null for a provider layout.
    const std::shared_ptr<NSCollectionLayoutSection>& section() const { return section_; }
    const SectionProvider& sectionProvider() const { return provider_; }
    // Returns the section at `index`: the provider's, or the one section.
    std::shared_ptr<NSCollectionLayoutSection> sectionAt(int index,
                                                         const NSCollectionLayoutEnvironment& environment) const;

    // The layout-wide settings (never null; a new one replaces the old).
    const std::shared_ptr<UICollectionViewCompositionalLayoutConfiguration>& configuration() const {
        return configuration_;
    }
    void setConfiguration(std::shared_ptr<UICollectionViewCompositionalLayoutConfiguration> configuration);

    UICollectionViewSectionGeometry sectionGeometry(int itemCount, CGSize container) const override;
    UICollectionViewContentGeometry contentGeometry(const std::vector<int>& itemCounts,
                                                    CGSize container) const override;
    // Calls the one section's visible-items handler, when it has one.
    void didLayOut(const std::vector<NSCollectionLayoutVisibleItem>& visible, CGPoint offset,
                   CGSize container) const override;

private:
    std::shared_ptr<NSCollectionLayoutSection> section_;
    SectionProvider provider_;
    std::shared_ptr<UICollectionViewCompositionalLayoutConfiguration> configuration_ =
        std::make_shared<UICollectionViewCompositionalLayoutConfiguration>();
};

}  // namespace UIKit

template <>
struct std::hash<UIKit::NSCollectionLayoutDimension> {
    std::size_t operator()(const UIKit::NSCollectionLayoutDimension& d) const noexcept {
        return std::hash<double>()(d.dimension()) * 31 + static_cast<std::size_t>(d.kind());
    }
};

template <>
struct std::hash<UIKit::NSCollectionLayoutSize> {
    std::size_t operator()(const UIKit::NSCollectionLayoutSize& s) const noexcept {
        const std::hash<UIKit::NSCollectionLayoutDimension> h;
        return h(s.widthDimension) * 1000003u ^ h(s.heightDimension);
    }
};

template <>
struct std::hash<UIKit::NSCollectionLayoutSpacing> {
    std::size_t operator()(const UIKit::NSCollectionLayoutSpacing& s) const noexcept {
        return std::hash<double>()(s.spacing()) * 2 + (s.isFlexibleSpacing() ? 1 : 0);
    }
};
