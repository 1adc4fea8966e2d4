/*
 * Checks a detector that picks out app hangs reported while the run loop was merely idle. It holds
 * the error type and the whole stack, outermost frame first, against one expected shape, and the
 * tests spoil one element at a time.
 */
#include "VurizLogging/ErrorReportIdleAppHangDetector.hpp"

#include <gtest/gtest.h>

using namespace VurizLogging;
using Frame = ErrorReportIdleAppHangDetector::Frame;

namespace {

Frame library(const char* path) { return {path, false}; }
Frame app() { return {"/var/app/Vuriz", true}; }

// The frame without a path must not prevent a match.
const std::vector<Frame> idleFrames = {
    library("/usr/lib/dyld"),
    app(),
    Frame{std::nullopt, false},
    library("/System/UIKitCore"),
    library("/System/UIKitCore"),
    library("/System/GraphicsServices"),
    library("/System/CoreFoundation"),
    library("/System/CoreFoundation"),
    library("/usr/lib/system/libsystem_kernel.dylib"),
};

}  // namespace

TEST(ErrorReportIdleAppHangDetector, RecognisesTheIdleRunLoopStack) {
    EXPECT_TRUE(ErrorReportIdleAppHangDetector::isIdleAppHang("AppHang", idleFrames));
    EXPECT_FALSE(ErrorReportIdleAppHangDetector::isIdleAppHang("Crash", idleFrames));
    EXPECT_FALSE(ErrorReportIdleAppHangDetector::isIdleAppHang(std::nullopt, idleFrames));
    auto extra = idleFrames;
    // Lands between UIKitCore and GraphicsServices, so the original frames are still present and
    // in order; the extra one alone must break the match.
    extra.insert(extra.begin() + 5, library("/System/Other"));
    EXPECT_FALSE(ErrorReportIdleAppHangDetector::isIdleAppHang("AppHang", extra));
    auto shorter = idleFrames;
    shorter.pop_back();
    EXPECT_FALSE(ErrorReportIdleAppHangDetector::isIdleAppHang("AppHang", shorter));
    EXPECT_FALSE(ErrorReportIdleAppHangDetector::isIdleAppHang("AppHang", {}));
}
