/*
 * Recognises one particular hang by its stack: frames are reduced to module names, repeats in a
 * row are merged, and the result must equal a fixed sequence exactly.
 */
#include "VurizLogging/ErrorReportIdleAppHangDetector.hpp"

namespace VurizLogging {

bool ErrorReportIdleAppHangDetector::isIdleAppHang(const std::optional<std::string>& exceptionType,
                                                   const std::vector<Frame>& frames) {
    if (exceptionType != "AppHang") return false;
    static const std::vector<std::optional<std::string>> idleSignature = {
        "dyld", std::nullopt, "UIKitCore", "GraphicsServices", "CoreFoundation", "libsystem_kernel.dylib",
    };
    std::vector<std::optional<std::string>> modules;
    for (const auto& frame : frames) {
        std::optional<std::string> module;
        if (!frame.isInApp && frame.imagePath) {
            const auto slash = frame.imagePath->rfind('/');
            module = slash == std::string::npos ? *frame.imagePath : frame.imagePath->substr(slash + 1);
        }
        // Only neighbours merge, so three UIKitCore frames in a row count once. In-app frames and
        // frames without an image path both become nullopt, so they merge with each other too.
        if (!modules.empty() && modules.back() == module) continue;
        modules.push_back(std::move(module));
    }
    return modules == idleSignature;
}

}  // namespace VurizLogging
