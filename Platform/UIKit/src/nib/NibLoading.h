// Loads the view of a controller made with a nib name: the nib's first top-level view, with the
// controller as the nib's owner. Stops the program when the nib is not registered.
#pragma once

#include <memory>
#include <string>

namespace Foundation {
class Bundle;
}

namespace UIKit {
class UIView;
class UIViewController;
}  // namespace UIKit

namespace UIKit::detail {

std::shared_ptr<UIView> loadNibView(const std::string& nibName, const std::shared_ptr<Foundation::Bundle>& bundle,
                                    UIViewController& owner);

}  // namespace UIKit::detail
