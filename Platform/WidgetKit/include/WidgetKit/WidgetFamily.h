// WidgetFamily: the sizes a widget comes in, their names, and their sizes on the devices the widget
// host can stand in for.
//
// The family enumeration itself is the view framework's (`DeclarativeUI::WidgetFamily`, also an
// environment value), so views and widgets speak of the same type. Names are the platform's
// ("systemSmall", …), matched exactly. A device is a phone class with a display scale and one size
// in points per family; sizes are those the home screen gives widgets on that class of phone.
//
//   auto size = WidgetKit::displaySize(WidgetFamily::systemMedium, WidgetKit::Device::phone3x());
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "CoreGraphics/CGGeometry.h"
#include "DeclarativeUI/Environment.h"
#include "Foundation/RawValue.h"

namespace WidgetKit {

using WidgetFamily = DeclarativeUI::WidgetFamily;
using WidgetRenderingMode = DeclarativeUI::WidgetRenderingMode;

}  // namespace WidgetKit

namespace DeclarativeUI {
// Raw names of the families ("systemSmall", …) and rendering modes ("fullColor", "accented",
// "vibrant"), for Foundation::rawValue / fromRawValue.
std::span<const Foundation::RawValueEntry<WidgetFamily>> rawValueTable(WidgetFamily);
std::span<const Foundation::RawValueEntry<WidgetRenderingMode>> rawValueTable(WidgetRenderingMode);
}  // namespace DeclarativeUI

namespace WidgetKit {

// A class of phone: its name, display scale and the widget sizes of its home screen.
struct Device {
    std::string name;
    double scale = 3;
    CoreGraphics::CGSize systemSmall;
    CoreGraphics::CGSize systemMedium;
    CoreGraphics::CGSize systemLarge;
    CoreGraphics::CGSize accessoryCircular;
    CoreGraphics::CGSize accessoryRectangular;
    CoreGraphics::CGSize accessoryInline;

    // The large 3× phone (small widgets 170 pt): the host's default.
    static const Device& phone3x();
    // The classic 2× phone (small widgets 148 pt).
    static const Device& phone2x();
    // Returns every known device, default first.
    static std::span<const Device> all();
    // Returns the device called `name`, or none.
    static std::optional<Device> named(std::string_view name);
};

// Returns the size in points of `family` on `device`. The extra-large family, which phones do not
// offer, is twice the medium width at the large height.
CoreGraphics::CGSize displaySize(WidgetFamily family, const Device& device);

// Returns the corner radius the home screen clips a widget of `family` with (0 for the inline family).
CoreGraphics::CGFloat cornerRadius(WidgetFamily family);

}  // namespace WidgetKit
