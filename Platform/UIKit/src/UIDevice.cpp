/*
 * Answers questions about the device and main screen from process-wide overrides, falling back to
 * fixed defaults. A scoped object swaps its override in when built and puts the earlier one back
 * when destroyed, so nested scopes must end in reverse order of creation. One mutex guards both
 * overrides.
 */
#include "UIKit/UIDevice.h"

#include <sys/utsname.h>

#include <mutex>
#include <utility>

#include "Foundation/ProcessInfo.h"

namespace UIKit {

namespace {

std::mutex overridesMutex;
std::optional<UIUserInterfaceIdiom> idiomOverride;
std::optional<CoreGraphics::CGRect> boundsOverride;

constexpr CoreGraphics::CGFloat kDefaultScreenWidth = 393;
constexpr CoreGraphics::CGFloat kDefaultScreenHeight = 852;

}  // namespace

UIDevice& UIDevice::current() {
    static UIDevice device;
    return device;
}

std::string UIDevice::systemName() const {
    utsname info{};
    // uname returns non-zero on failure, and the fixed name is given then.
    if (::uname(&info) != 0) return "Linux";
    return info.sysname;
}

std::string UIDevice::systemVersion() const {
    return Foundation::ProcessInfo::processInfo().operatingSystemVersionString();
}

UIUserInterfaceIdiom UIDevice::userInterfaceIdiom() const {
    std::lock_guard lock(overridesMutex);
    return idiomOverride.value_or(UIUserInterfaceIdiom::phone);
}

UIScreen& UIScreen::main() {
    static UIScreen screen;
    return screen;
}

CoreGraphics::CGRect UIScreen::bounds() const {
    std::lock_guard lock(overridesMutex);
    if (boundsOverride) return *boundsOverride;
    return CoreGraphics::CGRect(0, 0, kDefaultScreenWidth, kDefaultScreenHeight);
}

ScopedUserInterfaceIdiom::ScopedUserInterfaceIdiom(UIUserInterfaceIdiom idiom) {
    std::lock_guard lock(overridesMutex);
    // The exchange yields the earlier override, possibly empty. For an outermost scope previous_
    // is therefore empty, and the destructor brings the phone default back.
    previous_ = std::exchange(idiomOverride, idiom);
}

ScopedUserInterfaceIdiom::~ScopedUserInterfaceIdiom() {
    std::lock_guard lock(overridesMutex);
    idiomOverride = previous_;
}

ScopedMainScreenBounds::ScopedMainScreenBounds(CoreGraphics::CGRect bounds) {
    std::lock_guard lock(overridesMutex);
    // Overrides replace the whole rectangle, origin included, not just its size.
    previous_ = std::exchange(boundsOverride, bounds);
}

ScopedMainScreenBounds::~ScopedMainScreenBounds() {
    std::lock_guard lock(overridesMutex);
    boundsOverride = previous_;
}

}  // namespace UIKit
