/*
 * Registers nibs for collection and table views and finds or scrolls to the end of a collection
 * view. Both registration helpers use the nib name as the reuse identifier as well, so cells must
 * be dequeued under that name. The two cast helpers put unqualified type names into a fatal error
 * message.
 */
#include "VurizUI/UIKitExtensions/CollectionViewExt.h"

#include "Foundation/Description.h"
#include "Foundation/FatalError.h"
#include "UIKit/UINib.h"
#include "VurizUI/ResourceBundle.h"

namespace VurizUI {

namespace CollectionViewExtDetail {

std::string unqualifiedTypeName(const std::type_info& type) { return Foundation::detail::typeName(type); }

void failedCast(const std::type_info& actual, const std::type_info& expected) {
    Foundation::fatalError("Could not cast value of type '" + unqualifiedTypeName(actual) + "' to '" +
                           unqualifiedTypeName(expected) + "'.");
}

}  // namespace CollectionViewExtDetail

namespace UICollectionViewExt {

void registerNibs(UIKit::UICollectionView& collectionView, const std::vector<std::string>& nibNames,
                  const std::shared_ptr<Foundation::Bundle>& bundle) {
    for (const auto& name : nibNames) collectionView.registerNib(UIKit::UINib::nibWithName(name, bundle), name);
}

// Walks the sections backwards, so trailing empty sections are skipped: sections of 3, 2 and 0
// items give item 1 of section 1. With no sections, or only empty ones, the result is nullopt.
std::optional<UIKit::IndexPath> lastIndexPath(UIKit::UICollectionView& collectionView) {
    for (int section = collectionView.numberOfSections() - 1; section >= 0; --section) {
        const int items = collectionView.numberOfItemsInSection(section);
        if (items > 0) return UIKit::IndexPath::forItem(items - 1, section);
    }
    return std::nullopt;
}

void scrollToBottom(UIKit::UICollectionView& collectionView, bool animated) {
    // Pending layout has to run first, or the content size read next could be stale.
    collectionView.layoutIfNeeded();
    // The offset that puts the content's end above the bottom inset: a height of 1000 in bounds of
    // 600 with an inset of 34 gives 434. Zero or less takes the item-based path below.
    const double y = collectionView.contentSize().height - collectionView.bounds().size.height +
                     collectionView.adjustedContentInset().bottom;
    if (y > 0) {
        collectionView.setContentOffset({0, y}, animated);
        return;
    }
    const int sections = collectionView.numberOfSections();
    if (sections == 0) return;
    const int items = collectionView.numberOfItemsInSection(sections - 1);
    if (items == 0) return;
    collectionView.scrollToItem(UIKit::IndexPath::forItem(items - 1, sections - 1),
                                UIKit::UICollectionViewScrollPosition::bottom, animated);
}

}  // namespace UICollectionViewExt

namespace UITableViewExt {

void registerNibs(UIKit::UITableView& tableView, const std::vector<std::string>& nibNames,
                  const std::shared_ptr<Foundation::Bundle>& bundle) {
    for (const auto& name : nibNames) {
        // Chosen afresh for each name, so one call can mix nibs from the app and from the package.
        // A bundle given by the caller wins for every name; otherwise the main bundle is tried
        // before the package's own.
        std::shared_ptr<Foundation::Bundle> chosen = bundle;
        if (!chosen) {
            chosen = UIKit::UINib::exists(name, nullptr)
                         ? Foundation::Bundle::main()
                         : Foundation::Bundle::atPath(BundleExt::vurizUI().bundlePath());
        }
        tableView.registerNib(UIKit::UINib::nibWithName(name, chosen), name);
    }
}

}  // namespace UITableViewExt

}  // namespace VurizUI
