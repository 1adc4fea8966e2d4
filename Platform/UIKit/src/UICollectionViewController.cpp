/*
 * Supplies a UICollectionView built from the constructor's layout as the controller's view;
 * collectionView() casts view() unchecked, so loadView must keep producing that type.
 */
#include "UIKit/UICollectionViewController.h"

namespace UIKit {

UICollectionViewController::UICollectionViewController(std::shared_ptr<UICollectionViewLayout> layout)
    : layout_(std::move(layout)) {}

UICollectionViewController::~UICollectionViewController() = default;

std::shared_ptr<UIView> UICollectionViewController::loadView() {
    return std::make_shared<UICollectionView>(CGRect{}, layout_);
}

std::shared_ptr<UICollectionView> UICollectionViewController::collectionView() {
    return std::static_pointer_cast<UICollectionView>(view());
}

}  // namespace UIKit
