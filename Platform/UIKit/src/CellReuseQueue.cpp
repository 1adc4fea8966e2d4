/*
 * Fetches the first view of a cell nib and reports an unusable nib as a fatal error naming its
 * identifier and expected class.
 */
#include "UIKit/CellReuseQueue.h"

#include "Foundation/FatalError.h"
#include "UIKit/UINib.h"
#include "UIKit/UIView.h"

namespace UIKit::detail {

std::shared_ptr<UIView> firstViewOfCellNib(const UINib& nib) {
    const auto views = nib.instantiate();
    // Views after the first are ignored here.
    return views.empty() ? nullptr : views.front();
}

void invalidCellNib(const std::string& identifier, std::string_view cellClassName) {
    Foundation::fatalError("invalid nib registered for identifier (" + identifier +
                           ") - nib must contain exactly one top level object which must be a " +
                           std::string(cellClassName) + " instance");
}

}  // namespace UIKit::detail
