/*
 * Turns a description made of dimensions, items, groups and sections into item frames, decoration
 * frames and a scroll range. Sizes resolve from the outside in: a group against its container,
 * then its subitems against the group. With a provider_, contentGeometry stacks the sections it
 * returns along the scroll direction, and sectionGeometry derives its answer from that. With a
 * fixed section_, the base contentGeometry calls sectionGeometry, which lays groups out sideways
 * and supplies the function that picks resting offsets. The two methods call each other only in
 * opposite provider_ cases, so changing either test can make them recurse without end.
 */
#include "UIKit/UICollectionViewCompositionalLayout.h"

#include <algorithm>
#include <cmath>

#include "Foundation/FatalError.h"

namespace UIKit {

using Behavior = UICollectionLayoutSectionOrthogonalScrollingBehavior;

// An absolute value ignores the container and a fraction scales one side of it: 0.5 of the width
// of a 320 x 600 container is 160.
CGFloat NSCollectionLayoutDimension::resolved(CGSize container) const {
    switch (kind_) {
        case Kind::absolute:
            return dimension_;
        case Kind::fractionalWidth:
            return dimension_ * container.width;
        case Kind::fractionalHeight:
            return dimension_ * container.height;
    }
    // Reached only when kind_ holds a value outside the enumerators; the number is then returned
    // unscaled.
    return dimension_;
}

// Both dimensions see the whole container, so a height can be a fraction of the width. Using
// fractionalWidth 0.5 for both in a 320-wide container gives a 160 x 160 square.
CGSize NSCollectionLayoutSize::resolved(CGSize container) const {
    return {widthDimension.resolved(container), heightDimension.resolved(container)};
}

NSCollectionLayoutItem::~NSCollectionLayoutItem() = default;

std::shared_ptr<NSCollectionLayoutItem> NSCollectionLayoutItem::make(NSCollectionLayoutSize size) {
    return std::make_shared<NSCollectionLayoutItem>(size);
}

// No axis is passed, so the constructor's default applies; the vertical overload has to name its
// own.
std::shared_ptr<NSCollectionLayoutGroup> NSCollectionLayoutGroup::horizontal(
    NSCollectionLayoutSize size, std::vector<std::shared_ptr<NSCollectionLayoutItem>> subitems) {
    return std::make_shared<NSCollectionLayoutGroup>(size, std::move(subitems));
}

std::shared_ptr<NSCollectionLayoutGroup> NSCollectionLayoutGroup::vertical(
    NSCollectionLayoutSize size, std::vector<std::shared_ptr<NSCollectionLayoutItem>> subitems) {
    return std::make_shared<NSCollectionLayoutGroup>(size, std::move(subitems), Axis::vertical);
}

// Stores the one subitem once together with a repeat count. A count below 1 becomes 1, so a group
// holds at least one slot.
std::shared_ptr<NSCollectionLayoutGroup> NSCollectionLayoutGroup::horizontal(
    NSCollectionLayoutSize size, std::shared_ptr<NSCollectionLayoutItem> subitem, int count) {
    return std::make_shared<NSCollectionLayoutGroup>(
        size, std::vector<std::shared_ptr<NSCollectionLayoutItem>>{std::move(subitem)}, Axis::horizontal,
        std::max(count, 1));
}

std::shared_ptr<NSCollectionLayoutGroup> NSCollectionLayoutGroup::vertical(
    NSCollectionLayoutSize size, std::shared_ptr<NSCollectionLayoutItem> subitem, int count) {
    return std::make_shared<NSCollectionLayoutGroup>(
        size, std::vector<std::shared_ptr<NSCollectionLayoutItem>>{std::move(subitem)}, Axis::vertical,
        std::max(count, 1));
}

// A repeat count takes precedence over the number of listed subitems. The result is at least 1
// even for a group without subitems, because contentGeometry divides by it.
int NSCollectionLayoutGroup::itemsPerGroup() const {
    if (repeatCount_) return std::max(*repeatCount_, 1);
    return std::max(static_cast<int>(subitems_.size()), 1);
}

std::shared_ptr<NSCollectionLayoutDecorationItem> NSCollectionLayoutDecorationItem::background(
    std::string elementKind) {
    return std::make_shared<NSCollectionLayoutDecorationItem>(std::move(elementKind));
}

std::shared_ptr<NSCollectionLayoutBoundarySupplementaryItem> NSCollectionLayoutBoundarySupplementaryItem::make(
    NSCollectionLayoutSize size, std::string elementKind, NSRectAlignment alignment) {
    return std::make_shared<NSCollectionLayoutBoundarySupplementaryItem>(size, std::move(elementKind), alignment);
}

std::shared_ptr<NSCollectionLayoutSection> NSCollectionLayoutSection::make(
    std::shared_ptr<NSCollectionLayoutGroup> group) {
    return std::make_shared<NSCollectionLayoutSection>(std::move(group));
}

namespace {

// Returns the size of each slot of a group of `groupSize` (a repeating group repeats its one subitem).
std::vector<CGSize> compositionalSlotSizes(const NSCollectionLayoutGroup& group, CGSize groupSize) {
    std::vector<CGSize> sizes;
    // A group without subitems acts as a single slot filling the group. This matches the minimum
    // of 1 in itemsPerGroup and keeps the list non-empty for sectionGeometry, which divides by its
    // size.
    if (group.subitems().empty()) return {groupSize};
    if (group.repeatCount()) {
        // Fractions are taken of the group, and the count does not divide them: a width fraction
        // of 0.25 repeated 4 times in a 400-wide group gives four slots of 100.
        sizes.assign(static_cast<std::size_t>(group.itemsPerGroup()),
                     group.subitems().front()->layoutSize().resolved(groupSize));
        return sizes;
    }
    for (const auto& sub : group.subitems()) sizes.push_back(sub->layoutSize().resolved(groupSize));
    return sizes;
}

// Returns the frames of a group's first `count` slots, relative to the group's origin, laid out along
// the group's axis with its inter-item spacing.
std::vector<CGRect> compositionalSlotFrames(const NSCollectionLayoutGroup& group, CGSize groupSize, int count) {
    const auto sizes = compositionalSlotSizes(group, groupSize);
    const CGFloat spacing = group.interItemSpacing() ? group.interItemSpacing()->spacing() : 0;
    const bool vertical = group.axis() == NSCollectionLayoutGroup::Axis::vertical;
    std::vector<CGRect> frames;
    CGFloat along = 0;
    // Stops at the smaller of the two limits, so a partly filled last group yields frames only for
    // the items it has.
    for (int k = 0; k < count && k < static_cast<int>(sizes.size()); ++k) {
        const CGSize size = sizes[static_cast<std::size_t>(k)];
        frames.push_back(vertical ? CGRect(0, along, size.width, size.height)
                                  : CGRect(along, 0, size.width, size.height));
        // Spacing is added between slots without shrinking them: two 100-wide slots with spacing
        // 10 start at 0 and 110.
        along += (vertical ? size.height : size.width) + spacing;
    }
    return frames;
}

}  // namespace

UICollectionViewLayout::~UICollectionViewLayout() = default;
// Does nothing by default, so a layout that has no interest in the visible items need not override
// it.
void UICollectionViewLayout::didLayOut(const std::vector<NSCollectionLayoutVisibleItem>&, CGPoint, CGSize) const {}

// Default for layouts with one sideways section: the virtual sectionGeometry does the work and its
// result is wrapped as horizontally scrolling content.
UICollectionViewContentGeometry UICollectionViewLayout::contentGeometry(const std::vector<int>& itemCounts,
                                                                        CGSize container) const {
    UICollectionViewContentGeometry out;
    const auto section = sectionGeometry(itemCounts.empty() ? 0 : itemCounts.front(), container);
    // At least one entry is made because front() is written next, even when there are no sections.
    // Entries after the first stay empty.
    out.itemFrames.resize(std::max<std::size_t>(itemCounts.size(), 1));
    out.itemFrames.front() = section.itemFrames;
    // Adding the container width back makes content width minus container width equal maxOffset.
    // With maxOffset 180 and a 320-wide container the content is 500 wide; content that fits
    // reports exactly the container width.
    out.contentSize = {section.maxOffset + container.width, container.height};
    out.scrollDirection = UICollectionViewScrollDirection::horizontal;
    return out;
}

// Runs the factory registered for the kind on each call; nothing is cached here. An unregistered
// kind is a fatal error, and fatalError must not return, since the lookup result is dereferenced
// afterwards.
std::shared_ptr<UIView> UICollectionViewLayout::makeDecorationView(const std::string& elementKind) const {
    const auto factory = decorationFactories_.find(elementKind);
    if (factory == decorationFactories_.end()) {
        Foundation::fatalError("could not dequeue a view of kind: " + elementKind +
                               " - must register a nib or a class for the kind");
    }
    return factory->second();
}

// The provider wins over the fixed section. It may return null, which contentGeometry treats as a
// section to skip.
std::shared_ptr<NSCollectionLayoutSection> UICollectionViewCompositionalLayout::sectionAt(
    int index, const NSCollectionLayoutEnvironment& environment) const {
    return provider_ ? provider_(index, environment) : section_;
}

// Null is replaced by a default configuration, because contentGeometry dereferences configuration_
// without a check.
void UICollectionViewCompositionalLayout::setConfiguration(
    std::shared_ptr<UICollectionViewCompositionalLayoutConfiguration> configuration) {
    configuration_ =
        configuration ? std::move(configuration) : std::make_shared<UICollectionViewCompositionalLayoutConfiguration>();
}

// Walks the sections with a cursor along the scroll direction. For each one it adds the inset
// before, leading boundary items, groups, remaining boundary items and the inset after, in that
// order, since each length shifts what follows.
UICollectionViewContentGeometry UICollectionViewCompositionalLayout::contentGeometry(const std::vector<int>& itemCounts,
                                                                                     CGSize container) const {
    if (!provider_) return UICollectionViewLayout::contentGeometry(itemCounts, container);
    UICollectionViewContentGeometry out;
    const bool vertical = configuration_->scrollDirection() == UICollectionViewScrollDirection::vertical;
    out.scrollDirection = configuration_->scrollDirection();
    // Positions along the scroll direction ("main") and across it ("cross") become rectangles.
    auto rect = [vertical](CGFloat main, CGFloat cross, CGFloat mainLength, CGFloat crossLength) {
        return vertical ? CGRect(cross, main, crossLength, mainLength) : CGRect(main, cross, mainLength, crossLength);
    };
    auto mainOf = [vertical](CGSize size) { return vertical ? size.height : size.width; };
    auto crossOf = [vertical](CGSize size) { return vertical ? size.width : size.height; };
    // The provider sees the full container, before any section insets are taken off.
    const NSCollectionLayoutEnvironment environment{{container}};
    CGFloat cursor = 0;
    const int sections = static_cast<int>(itemCounts.size());
    out.itemFrames.resize(itemCounts.size());
    for (int s = 0; s < sections; ++s) {
        const auto section = sectionAt(s, environment);
        // A skipped section adds no length of its own, but its empty entry in itemFrames stays so
        // that indexes still match section numbers.
        if (!section || !section->group()) continue;
        const NSDirectionalEdgeInsets insets = section->contentInsets();
        const CGFloat mainBefore = vertical ? insets.top : insets.leading;
        const CGFloat mainAfter = vertical ? insets.bottom : insets.trailing;
        const CGFloat crossBefore = vertical ? insets.leading : insets.top;
        const CGFloat crossAfter = vertical ? insets.trailing : insets.bottom;
        // Only the cross insets shrink the container that fractions refer to. When scrolling
        // vertically in a 320-wide container with 16 on both sides, a full-width group is 288
        // wide.
        const CGSize sectionContainer = vertical ? CGSize{container.width - crossBefore - crossAfter, container.height}
                                                 : CGSize{container.width, container.height - crossBefore - crossAfter};
        const CGFloat start = cursor;
        CGFloat main = start + mainBefore;
        const auto& boundary = section->boundarySupplementaryItems();
        // Alignments listed here place a boundary item before the groups; all others place it
        // after them.
        auto isLeadingEdge = [](NSRectAlignment a) {
            return a == NSRectAlignment::top || a == NSRectAlignment::topLeading || a == NSRectAlignment::topTrailing ||
                   a == NSRectAlignment::leading;
        };
        // Boundary items only reserve length here, pushing the groups along; no frame is recorded
        // for them.
        for (const auto& item : boundary) {
            if (item && isLeadingEdge(item->alignment())) main += mainOf(item->layoutSize().resolved(sectionContainer));
        }

        const NSCollectionLayoutGroup& group = *section->group();
        const CGSize groupSize = group.layoutSize().resolved(sectionContainer);
        const int perGroup = group.itemsPerGroup();
        const int count = std::max(itemCounts[static_cast<std::size_t>(s)], 0);
        // Rounds up so that a partial group counts: 7 items at 3 per group need (7 + 2) / 3 = 3
        // groups.
        const int groups = (count + perGroup - 1) / perGroup;
        // An orthogonally scrolling section is a band: its groups share one main position and
        // advance across the scroll direction instead.
        const bool band = section->orthogonalScrollingBehavior() != Behavior::none;
        const CGFloat spacing = section->interGroupSpacing();
        auto& frames = out.itemFrames[static_cast<std::size_t>(s)];
        for (int g = 0; g < groups; ++g) {
            const CGFloat groupMain = band ? main : main + g * (mainOf(groupSize) + spacing);
            const CGFloat groupCross = crossBefore + (band ? g * (crossOf(groupSize) + spacing) : 0);
            const CGRect groupFrame = rect(groupMain, groupCross, mainOf(groupSize), crossOf(groupSize));
            for (const CGRect& slot :
                 compositionalSlotFrames(group, groupSize, std::min(perGroup, count - g * perGroup))) {
                frames.push_back(slot.offsetBy(groupFrame.origin.x, groupFrame.origin.y));
            }
        }
        // A band is one group long. Otherwise 3 groups of 100 with spacing 10 take 300 + 20 = 320.
        // The test for zero groups keeps an empty section from subtracting one spacing.
        if (groups > 0) main += band ? mainOf(groupSize) : groups * mainOf(groupSize) + (groups - 1) * spacing;
        for (const auto& item : boundary) {
            if (item && !isLeadingEdge(item->alignment()))
                main += mainOf(item->layoutSize().resolved(sectionContainer));
        }
        main += mainAfter;
        // Covers the whole cross extent, insets included, and runs from the section's start
        // through its end inset, so decorations also lie behind boundary items. The gap to the
        // next section is left out.
        const CGRect sectionFrame = rect(start, 0, main - start, crossOf(container));
        for (const auto& decoration : section->decorationItems()) {
            if (!decoration) continue;
            const NSDirectionalEdgeInsets d = decoration->contentInsets();
            // Decoration insets apply to x and y directly, whatever the scroll direction, with
            // leading on the low-x side.
            const CGRect frame(sectionFrame.origin.x + d.leading, sectionFrame.origin.y + d.top,
                               sectionFrame.size.width - d.leading - d.trailing,
                               sectionFrame.size.height - d.top - d.bottom);
            out.decorations.push_back({decoration->elementKind(), s, frame, decoration->zIndex()});
        }
        // The gap is added only between sections, so the content ends flush with the last
        // section's end inset.
        cursor = main + (s + 1 < sections ? configuration_->interSectionSpacing() : 0);
    }
    // The cross size is the container's own; a band wider than that does not enlarge it.
    out.contentSize = vertical ? CGSize{container.width, cursor} : CGSize{cursor, container.height};
    return out;
}

// Without a provider, section_ and its group must be non-null, as both are dereferenced unchecked.
UICollectionViewSectionGeometry UICollectionViewCompositionalLayout::sectionGeometry(int itemCount,
                                                                                     CGSize container) const {
    UICollectionViewSectionGeometry out;
    if (provider_) {
        // Sectioned layouts take their sideways range from the content; they rest anywhere in it.
        const auto content = contentGeometry({itemCount}, container);
        out.itemFrames = content.itemFrames.front();
        out.maxOffset = std::max<CGFloat>(0, content.contentSize.width - container.width);
        const CGFloat maxOffset = out.maxOffset;
        out.restingOffset = [maxOffset](CGFloat offset) {
            return std::isfinite(offset) ? std::clamp<CGFloat>(offset, 0, maxOffset) : 0;
        };
        return out;
    }
    const NSCollectionLayoutGroup& group = *section_->group();
    const CGSize groupSize = group.layoutSize().resolved(container);
    const std::vector<CGSize> subitemSizes = compositionalSlotSizes(group, groupSize);
    // At least 1, because compositionalSlotSizes never returns an empty list; the divisions below
    // rely on it.
    const int perGroup = static_cast<int>(subitemSizes.size());

    const Behavior behavior = section_->orthogonalScrollingBehavior();
    const NSDirectionalEdgeInsets insets = section_->contentInsets();
    // Half the leftover width goes on both sides so the first and last groups can reach the
    // middle: a 280-wide group in 320 gets 20. It turns negative when the group is wider than the
    // container.
    const CGFloat centring = behavior == Behavior::groupPagingCentered ? (container.width - groupSize.width) / 2 : 0;
    const CGFloat leading = insets.leading + centring;
    const CGFloat trailing = insets.trailing + centring;
    const CGFloat spacing = section_->interGroupSpacing();
    const CGFloat pitch = groupSize.width + spacing;

    const int count = std::max(itemCount, 0);
    out.itemFrames.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // With 3 items per group, item 4 is in group 1 after one slot, so x is leading + pitch +
        // the width of slot 0.
        const int g = i / perGroup;
        CGFloat x = leading + g * pitch;
        for (int k = 0; k < i % perGroup; ++k) x += subitemSizes[static_cast<std::size_t>(k)].width;
        const CGSize size = subitemSizes[static_cast<std::size_t>(i % perGroup)];
        out.itemFrames.emplace_back(x, insets.top, size.width, size.height);
    }
    const int groups = (count + perGroup - 1) / perGroup;
    // Three 200-wide groups with spacing 10 and 16 at both ends make 16 + 600 + 20 + 16 = 652, so
    // a 320-wide container scrolls up to 332. The max stops an empty section from subtracting a
    // spacing.
    const CGFloat contentWidth = leading + groups * groupSize.width + std::max(groups - 1, 0) * spacing + trailing;
    out.minOffset = 0;
    out.maxOffset = std::max<CGFloat>(0, contentWidth - container.width);

    const CGFloat minOffset = out.minOffset;
    const CGFloat maxOffset = out.maxOffset;
    const CGFloat page = container.width;
    const CGFloat groupEdge = leading - insets.leading;
    // Captures copies, since the function is returned and outlives these locals.
    out.restingOffset = [=](CGFloat offset) {
        auto clamp = [&](CGFloat o) { return std::clamp(o, minOffset, maxOffset); };
        // Has to come first: NaN would pass through std::clamp unchanged.
        if (!std::isfinite(offset)) return minOffset;
        switch (behavior) {
            case Behavior::groupPagingCentered:
            case Behavior::groupPaging:
            case Behavior::continuousGroupLeadingBoundary: {
                // A zero pitch cannot be divided by, and zero groups would give the clamp below an
                // upper bound of -1, under its lower bound.
                if (pitch <= 0 || groups == 0) return clamp(offset);
                const CGFloat origin = behavior == Behavior::groupPagingCentered ? 0 : groupEdge;
                // Picks the nearest group: with pitch 210, offset 250 is 1.19 groups along, rounds
                // to 1 and rests at 210.
                const CGFloat g = std::clamp<CGFloat>(std::round((offset - origin) / pitch), 0, groups - 1);
                // Clamped again because the last groups may start beyond the range: group 2 at 420
                // rests at 332 when that is maxOffset.
                return clamp(origin + g * pitch);
            }
            case Behavior::paging:
                // Rounds to whole container widths: with page 320, offset 500 rounds to page 2 at
                // 640, then is limited to maxOffset.
                return page > 0 ? clamp(std::round(offset / page) * page) : clamp(offset);
            case Behavior::none:
            case Behavior::continuous:
                return clamp(offset);
        }
        return clamp(offset);
    };
    return out;
}

// Passes the visible items, the offset and an environment built from the container to the handler
// of section_; without a section or a handler nothing is reported.
void UICollectionViewCompositionalLayout::didLayOut(const std::vector<NSCollectionLayoutVisibleItem>& visible,
                                                    CGPoint offset, CGSize container) const {
    // A copy: the handler may replace the section's handler or the collection view's layout.
    if (!section_) return;
    if (auto handler = section_->visibleItemsInvalidationHandler()) {
        handler(visible, offset, NSCollectionLayoutEnvironment{{container}});
    }
}

}  // namespace UIKit
