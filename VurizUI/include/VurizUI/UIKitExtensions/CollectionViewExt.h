// The kit's helpers for UIKit lists: cells dequeued as their own type, nibs registered by name, a
// decoration view registered under its type name, the last item of a collection view and scrolling
// to the bottom.
//
// A cell's default reuse identifier, a nib's identifier and a decoration's kind are the type's
// unqualified name ("SettingsItemCell"). Main-thread only.
//   UITableViewExt::registerNibs(*table, {"SettingsItemCell"});
//   auto cell = UITableViewExt::dequeueReusableCell<SettingsItemCell>(*table, std::nullopt, indexPath);
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "Foundation/Bundle.h"
#include "UIKit/IndexPath.h"
#include "UIKit/UICollectionView.h"
#include "UIKit/UITableView.h"

namespace VurizUI {

namespace CollectionViewExtDetail {
// Returns the unqualified name of a type ("SettingsItemCell").
std::string unqualifiedTypeName(const std::type_info& type);
// Stops the program: a dequeued cell is not of the expected type.
[[noreturn]] void failedCast(const std::type_info& actual, const std::type_info& expected);

// Returns the cell `list` dequeues under `reuseIdentifier` (none: the type's name) as a `Cell`; a cell
// of another type stops the program.
template <class Cell, class List>
std::shared_ptr<Cell> dequeueAs(List& list, const std::optional<std::string>& reuseIdentifier,
                                const UIKit::IndexPath& indexPath) {
    const std::string identifier = reuseIdentifier ? *reuseIdentifier : unqualifiedTypeName(typeid(Cell));
    auto cell = list.dequeueReusableCell(identifier, indexPath);
    auto typed = std::dynamic_pointer_cast<Cell>(cell);
    if (!typed) {
        const auto& dequeued = *cell;
        failedCast(typeid(dequeued), typeid(Cell));
    }
    return typed;
}
}  // namespace CollectionViewExtDetail

namespace UICollectionViewExt {

// Returns the cell registered under `reuseIdentifier` (none: the type's name) as a `Cell`; a cell of
// another type stops the program.
template <class Cell>
std::shared_ptr<Cell> dequeueReusableCell(UIKit::UICollectionView& collectionView,
                                          const std::optional<std::string>& reuseIdentifier,
                                          const UIKit::IndexPath& indexPath) {
    return CollectionViewExtDetail::dequeueAs<Cell>(collectionView, reuseIdentifier, indexPath);
}

// Registers, in order, the nib of each name (from `bundle`; none: the main bundle) under that name.
void registerNibs(UIKit::UICollectionView& collectionView, const std::vector<std::string>& nibNames,
                  const std::shared_ptr<Foundation::Bundle>& bundle = nullptr);

// Registers `View` on the current layout for decorations of the kind named as the type.
template <class View>
void registerDecorationView(UIKit::UICollectionView& collectionView) {
    const auto& layout = collectionView.collectionViewLayout();
    if (!layout) return;
    layout->registerDecorationView(CollectionViewExtDetail::unqualifiedTypeName(typeid(View)), [] {
        if constexpr (requires { View::make(); }) {
            return std::static_pointer_cast<UIKit::UIView>(View::make());
        } else {
            return std::static_pointer_cast<UIKit::UIView>(std::make_shared<View>());
        }
    });
}

// Returns the last item of the last section that has items; none when no section has any.
std::optional<UIKit::IndexPath> lastIndexPath(UIKit::UICollectionView& collectionView);

// Lays the view out, then scrolls so the content's end meets the bottom edge (the content inset's
// bottom included); when the content does not reach past the bounds, scrolls the last item of the
// last section to the bottom position instead; with no such item does nothing.
void scrollToBottom(UIKit::UICollectionView& collectionView, bool animated);

}  // namespace UICollectionViewExt

namespace UITableViewExt {

// Returns the cell registered under `reuseIdentifier` (none: the type's name) as a `Cell`; a cell of
// another type stops the program.
template <class Cell>
std::shared_ptr<Cell> dequeueReusableCell(UIKit::UITableView& tableView,
                                          const std::optional<std::string>& reuseIdentifier,
                                          const UIKit::IndexPath& indexPath) {
    return CollectionViewExtDetail::dequeueAs<Cell>(tableView, reuseIdentifier, indexPath);
}

// Registers, in order, the nib of each name under that name, from `bundle`; without one from the
// main bundle when it has a nib of that name, else from the kit's bundle.
void registerNibs(UIKit::UITableView& tableView, const std::vector<std::string>& nibNames,
                  const std::shared_ptr<Foundation::Bundle>& bundle = nullptr);

}  // namespace UITableViewExt

}  // namespace VurizUI
