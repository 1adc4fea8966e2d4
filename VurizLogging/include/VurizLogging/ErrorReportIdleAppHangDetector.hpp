// ErrorReportIdleAppHangDetector: recognises app-hang events whose main thread was only idling in its
// run loop (nothing to fix), from the stack of the hanging thread. Pure; thread-safe.
//
//   bool idle = ErrorReportIdleAppHangDetector::isIdleAppHang("AppHang", frames);
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace VurizLogging {

struct ErrorReportIdleAppHangDetector {
    // One frame of the hanging thread.
    struct Frame {
        std::optional<std::string> imagePath;  // the library or executable holding the code, if known
        bool isInApp = false;                  // the frame lies in the app's own code
        friend bool operator==(const Frame&, const Frame&) = default;
    };

    // Returns true for an "AppHang" whose frames (outermost first), reduced to their library names
    // (none for app frames and unknown images) with repeats collapsed, are exactly: dyld, none,
    // UIKitCore, GraphicsServices, CoreFoundation, libsystem_kernel.dylib.
    static bool isIdleAppHang(const std::optional<std::string>& exceptionType, const std::vector<Frame>& frames);
};

}  // namespace VurizLogging
