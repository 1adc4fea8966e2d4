// The compositional layout model of the collection view: sizes made of dimensions, items, groups of
// items, and a section of groups that can scroll across the collection view (orthogonal scrolling)
// with a handler told the visible items at every layout pass.
//
// Value and reference types as on the platform: items, groups, sections and layouts are shared
// objects (configure them before handing them to a collection view); main-thread only. The model
// places one section whose groups run horizontally, each group holding its subitems side by side.
// With the group-paging-centred behaviour the section is inset so that the first and the last group
// can rest centred: the offset that centres group g is g × (group width + inter-group spacing).
//   auto item = NSCollectionLayoutItem::make({NSCollectionLayoutDimension::absolute(200), ...});
//   auto section = NSCollectionLayoutSection::make(NSCollectionLayoutGroup::horizontal(size, {item}));
//   section->setOrthogonalScrollingBehavior(UICollectionLayoutSectionOrthogonalScrollingBehavior::groupPagingCentered);
//   auto layout = std::make_shared<UICollectionViewCompositionalLayout>(section);
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "CoreGraphics/CGGeometry.h"
#include "UIKit/IndexPath.h"

namespace UIKit {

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
    NSCollectionLayoutGroup(NSCollectionLayoutSize size, std::vector<std::shared_ptr<NSCollectionLayoutItem>> subitems)
        : NSCollectionLayoutItem(size), subitems_(std::move(subitems)) {}
    // Returns a new group of `size` whose subitems sit side by side (horizontalGroupWithLayoutSize:subitems:).
    static std::shared_ptr<NSCollectionLayoutGroup> horizontal(
        NSCollectionLayoutSize size, std::vector<std::shared_ptr<NSCollectionLayoutItem>> subitems);
    const std::vector<std::shared_ptr<NSCollectionLayoutItem>>& subitems() const { return subitems_; }

private:
    std::vector<std::shared_ptr<NSCollectionLayoutItem>> subitems_;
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

struct NSDirectionalEdgeInsets {
    CGFloat top = 0;
    CGFloat leading = 0;
    CGFloat bottom = 0;
    CGFloat trailing = 0;
    friend bool operator==(const NSDirectionalEdgeInsets&, const NSDirectionalEdgeInsets&) = default;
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
    using VisibleItemsInvalidationHandler = std::function<void(
        const std::vector<NSCollectionLayoutVisibleItem>&, CGPoint, const NSCollectionLayoutEnvironment&)>;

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

private:
    std::shared_ptr<NSCollectionLayoutGroup> group_;
    UICollectionLayoutSectionOrthogonalScrollingBehavior behavior_ =
        UICollectionLayoutSectionOrthogonalScrollingBehavior::none;
    CGFloat interGroupSpacing_ = 0;
    NSDirectionalEdgeInsets contentInsets_;
    VisibleItemsInvalidationHandler handler_;
};

// Where the items of a section go, for a number of items and a container size.
struct UICollectionViewSectionGeometry {
    std::vector<CGRect> itemFrames;  // by item index, in the section's content coordinates
    CGFloat minOffset = 0;           // the smallest horizontal content offset
    CGFloat maxOffset = 0;           // the largest horizontal content offset
    // Returns the resting offset nearest `offset` that the section's scrolling behaviour allows.
    std::function<CGFloat(CGFloat)> restingOffset;
};

// The layout object of a collection view.
class UICollectionViewLayout {
public:
    virtual ~UICollectionViewLayout();
    // Returns the geometry of section 0 with `itemCount` items in a container of `container` size.
    virtual UICollectionViewSectionGeometry sectionGeometry(int itemCount, CGSize container) const = 0;
    // Tells the layout about the visible items after a layout pass (default: nothing).
    virtual void didLayOut(const std::vector<NSCollectionLayoutVisibleItem>& visible, CGPoint offset,
                           CGSize container) const;
};

class UICollectionViewCompositionalLayout final : public UICollectionViewLayout {
public:
    explicit UICollectionViewCompositionalLayout(std::shared_ptr<NSCollectionLayoutSection> section)
        : section_(std::move(section)) {}
    const std::shared_ptr<NSCollectionLayoutSection>& section() const { return section_; }

    UICollectionViewSectionGeometry sectionGeometry(int itemCount, CGSize container) const override;
    // Calls the section's visible-items handler, when it has one.
    void didLayOut(const std::vector<NSCollectionLayoutVisibleItem>& visible, CGPoint offset,
                   CGSize container) const override;

private:
    std::shared_ptr<NSCollectionLayoutSection> section_;
};

}  // namespace UIKit
