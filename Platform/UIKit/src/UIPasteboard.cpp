#include "UIKit/UIPasteboard.h"

namespace UIKit {

UIPasteboard& UIPasteboard::general() {
    static UIPasteboard pasteboard;
    return pasteboard;
}

std::optional<std::string> UIPasteboard::string() const {
    std::lock_guard lock(mutex_);
    return string_;
}

void UIPasteboard::setString(std::optional<std::string> value) {
    std::lock_guard lock(mutex_);
    string_ = std::move(value);
}

}  // namespace UIKit
