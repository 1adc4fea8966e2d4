// UIPasteboard: the system-wide pasteboard. There is no other program to share it with here, so the
// general pasteboard is the process's own; tests read back what was copied.
//
// Every write replaces its items (strings or an image) and bumps `changeCount`. Thread-safe. Tests
// start from an empty pasteboard with `resetForTesting()`.
//   UIKit::UIPasteboard::general().setString("Copied text");
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "UIKit/UIImage.h"

namespace UIKit {

class UIPasteboard {
public:
    // Returns the shared general pasteboard.
    static UIPasteboard& general();

    // Returns the first string item, if any.
    std::optional<std::string> string() const;
    // Replaces the items with one string (none clears them).
    void setString(std::optional<std::string> string);
    std::vector<std::string> strings() const;
    void setStrings(std::vector<std::string> strings);
    bool hasStrings() const;
    std::optional<UIImage> image() const;
    void setImage(std::optional<UIImage> image);
    // Returns how many times the contents changed.
    long changeCount() const;

    // Empties the pasteboard and zeroes the change count.
    void resetForTesting();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> strings_;
    std::optional<UIImage> image_;
    long changeCount_ = 0;
};

}  // namespace UIKit
