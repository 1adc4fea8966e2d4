// UICollectionViewController: a view controller whose view is a collection view with a given layout.
//   auto controller = std::make_shared<UICollectionViewController>(layout);
//   controller->collectionView()->reloadData();
#pragma once

#include <memory>

#include "UIKit/UICollectionView.h"
#include "UIKit/UIViewController.h"

namespace UIKit {

class UICollectionViewController : public UIViewController {
public:
    // Makes a controller whose collection view uses `layout` (initWithCollectionViewLayout:).
    explicit UICollectionViewController(std::shared_ptr<UICollectionViewLayout> layout);
    ~UICollectionViewController() override;

    // Returns the controller's view as a collection view (made on first use).
    std::shared_ptr<UICollectionView> collectionView();

protected:
    std::shared_ptr<UIView> loadView() override;

private:
    std::shared_ptr<UICollectionViewLayout> layout_;
};

}  // namespace UIKit
