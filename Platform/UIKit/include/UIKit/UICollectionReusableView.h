// UICollectionReusableView: a view a collection view shows beside its cells (a section's header,
// footer or decoration), kept for reuse like a cell. Main-thread only.
#pragma once

#include <string>

#include "UIKit/UIView.h"

namespace UIKit {

class UICollectionReusableView : public UIView {
public:
    UICollectionReusableView() = default;
    explicit UICollectionReusableView(CGRect frame) : UIView(frame) {}
    std::string className() const override { return "UICollectionReusableView"; }

    // Called when the view is taken from the reuse pool, before it is shown again.
    virtual void prepareForReuse() {}
};

}  // namespace UIKit
