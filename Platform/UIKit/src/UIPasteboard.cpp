/*
 * A process-wide pasteboard that holds either strings or one image. Each setter replaces the whole
 * content and raises the change count, and the methods that touch the shared fields take the same
 * mutex, so content and count change together. Getters return copies, which stay valid after the
 * lock is released.
 */
#include "UIKit/UIPasteboard.h"

namespace UIKit {

UIPasteboard& UIPasteboard::general() {
    static UIPasteboard shared;
    return shared;
}

std::optional<std::string> UIPasteboard::string() const {
    std::lock_guard lock(mutex_);
    if (strings_.empty()) return std::nullopt;
    return strings_.front();
}

void UIPasteboard::setString(std::optional<std::string> string) {
    std::vector<std::string> items;
    if (string) items.push_back(std::move(*string));
    // No lock is held here because setStrings takes it. A missing string becomes an empty list,
    // which clears the pasteboard, image included, and still counts as a change.
    setStrings(std::move(items));
}

std::vector<std::string> UIPasteboard::strings() const {
    std::lock_guard lock(mutex_);
    return strings_;
}

void UIPasteboard::setStrings(std::vector<std::string> strings) {
    std::lock_guard lock(mutex_);
    strings_ = std::move(strings);
    image_.reset();
    ++changeCount_;
}

bool UIPasteboard::hasStrings() const {
    std::lock_guard lock(mutex_);
    return !strings_.empty();
}

std::optional<UIImage> UIPasteboard::image() const {
    std::lock_guard lock(mutex_);
    return image_;
}

void UIPasteboard::setImage(std::optional<UIImage> image) {
    std::lock_guard lock(mutex_);
    strings_.clear();
    image_ = std::move(image);
    ++changeCount_;
}

long UIPasteboard::changeCount() const {
    std::lock_guard lock(mutex_);
    return changeCount_;
}

void UIPasteboard::resetForTesting() {
    std::lock_guard lock(mutex_);
    strings_.clear();
    image_.reset();
    changeCount_ = 0;
}

}  // namespace UIKit
