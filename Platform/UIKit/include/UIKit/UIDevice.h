#pragma once
// UIDevice and UIScreen: facts about the device the program runs on.
//
// On Linux the device is a phone unless a test says otherwise; its system name is the kernel's
// (uname sysname, "Linux") and its system version is the one ProcessInfo reports, so availability
// checks and version texts agree. The main screen's bounds default to a 393 x 852 point phone screen;
// tests change idiom and bounds with the scoped overrides. Reads are meant for the main thread (as on
// the original platform) but are thread-safe.
//
//     auto height = UIKit::UIScreen::main().bounds().size.height;
//     UIKit::ScopedMainScreenBounds small(CoreGraphics::CGRect(0, 0, 320, 568));

#include <optional>
#include <string>

#include "CoreGraphics/CGGeometry.h"

namespace UIKit {

// UIUserInterfaceIdiom: the kind of device interface.
enum class UIUserInterfaceIdiom {
    unspecified,  // not known
    phone,        // a phone-sized interface
    pad,          // a tablet-sized interface
};

class UIDevice {
public:
    // Returns the current device.
    static UIDevice& current();

    // Returns the operating system's name ("Linux").
    std::string systemName() const;
    // Returns the operating-system version ProcessInfo reports ("26.0").
    std::string systemVersion() const;
    // Returns the interface idiom: the test override, else phone.
    UIUserInterfaceIdiom userInterfaceIdiom() const;

private:
    UIDevice() = default;
};

class UIScreen {
public:
    // Returns the main screen.
    static UIScreen& main();
    // Returns the screen's bounds in points for the current orientation.
    CoreGraphics::CGRect bounds() const;
    // Returns the points-to-pixels factor (3, as on current phones).
    double scale() const { return 3.0; }

private:
    UIScreen() = default;
};

// Makes UIDevice report `idiom` for the guard's lifetime.
class ScopedUserInterfaceIdiom {
public:
    explicit ScopedUserInterfaceIdiom(UIUserInterfaceIdiom idiom);
    ~ScopedUserInterfaceIdiom();
    ScopedUserInterfaceIdiom(const ScopedUserInterfaceIdiom&) = delete;
    ScopedUserInterfaceIdiom& operator=(const ScopedUserInterfaceIdiom&) = delete;

private:
    std::optional<UIUserInterfaceIdiom> previous_;
};

// Makes the main screen report `bounds` for the guard's lifetime.
class ScopedMainScreenBounds {
public:
    explicit ScopedMainScreenBounds(CoreGraphics::CGRect bounds);
    ~ScopedMainScreenBounds();
    ScopedMainScreenBounds(const ScopedMainScreenBounds&) = delete;
    ScopedMainScreenBounds& operator=(const ScopedMainScreenBounds&) = delete;

private:
    std::optional<CoreGraphics::CGRect> previous_;
};

}  // namespace UIKit
