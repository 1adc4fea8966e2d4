// UIPasteboard: the system-wide pasteboard, holding one string. There is no other program to share
// it with here, so the general pasteboard is the process's own; tests read back what was copied.
//   UIKit::UIPasteboard::general().setString("user-42");
#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace UIKit {

class UIPasteboard {
public:
    // Returns the general pasteboard.
    static UIPasteboard& general();

    // Returns the string on the pasteboard, or none.
    std::optional<std::string> string() const;
    // Replaces the pasteboard's contents (none empties it).
    void setString(std::optional<std::string> value);

private:
    mutable std::mutex mutex_;
    std::optional<std::string> string_;
};

}  // namespace UIKit
