// Family names and the widget sizes of the phones the host stands in for.
#include "WidgetKit/WidgetFamily.h"

#include <array>

namespace DeclarativeUI {

namespace {
// Maps widget families and rendering modes to their raw strings, and a family on a given device to
// a size and a corner radius. The string tables are constants handed out as spans, the argument's
// type alone choosing between them. The device descriptions sit in one shared static array; the
// fixed accessors return references into it, while lookup by name returns a copy. displaySize()
// then reads or derives a size from such a description.
constexpr Foundation::RawValueEntry<WidgetFamily> kFamilies[] = {
    {WidgetFamily::systemSmall, "systemSmall"},
    {WidgetFamily::systemMedium, "systemMedium"},
    {WidgetFamily::systemLarge, "systemLarge"},
    {WidgetFamily::systemExtraLarge, "systemExtraLarge"},
    {WidgetFamily::accessoryCircular, "accessoryCircular"},
    {WidgetFamily::accessoryRectangular, "accessoryRectangular"},
    {WidgetFamily::accessoryInline, "accessoryInline"},
};
constexpr Foundation::RawValueEntry<WidgetRenderingMode> kRenderingModes[] = {
    {WidgetRenderingMode::fullColor, "fullColor"},
    {WidgetRenderingMode::accented, "accented"},
    {WidgetRenderingMode::vibrant, "vibrant"},
};
}  // namespace

std::span<const Foundation::RawValueEntry<WidgetFamily>> rawValueTable(WidgetFamily) { return kFamilies; }
std::span<const Foundation::RawValueEntry<WidgetRenderingMode>> rawValueTable(WidgetRenderingMode) {
    return kRenderingModes;
}

}  // namespace DeclarativeUI

namespace WidgetKit {

using CoreGraphics::CGSize;

namespace {
// phone3x() and phone2x() pick their entry by position, so the order of this list must match them.
// Being a function-local static, it is built on the first call and is ready even for callers that
// run during static initialisation.
const std::array<Device, 2>& devices() {
    static const std::array<Device, 2> list{
        Device{.name = "phone3x",
               .scale = 3,
               .systemSmall = CGSize{170, 170},
               .systemMedium = CGSize{364, 170},
               .systemLarge = CGSize{364, 382},
               .accessoryCircular = CGSize{76, 76},
               .accessoryRectangular = CGSize{172, 76},
               .accessoryInline = CGSize{257, 26}},
        Device{.name = "phone2x",
               .scale = 2,
               .systemSmall = CGSize{148, 148},
               .systemMedium = CGSize{321, 148},
               .systemLarge = CGSize{321, 324},
               .accessoryCircular = CGSize{68, 68},
               .accessoryRectangular = CGSize{153, 68},
               .accessoryInline = CGSize{234, 26}},
    };
    return list;
}
}  // namespace

const Device& Device::phone3x() { return devices()[0]; }
const Device& Device::phone2x() { return devices()[1]; }
std::span<const Device> Device::all() { return devices(); }

// The match is exact and case-sensitive; an unknown name gives nullopt, leaving the caller to
// report it.
std::optional<Device> Device::named(std::string_view name) {
    for (const Device& device : devices()) {
        if (device.name == name) return device;
    }
    return std::nullopt;
}

CGSize displaySize(WidgetFamily family, const Device& device) {
    switch (family) {
        case WidgetFamily::systemSmall:
            return device.systemSmall;
        case WidgetFamily::systemMedium:
            return device.systemMedium;
        case WidgetFamily::systemLarge:
            return device.systemLarge;
        case WidgetFamily::systemExtraLarge:
            // Devices carry no size for this family, so it is derived as two medium widths by the
            // large height: 728 x 382 on phone3x and 642 x 324 on phone2x.
            return CGSize{device.systemMedium.width * 2, device.systemLarge.height};
        case WidgetFamily::accessoryCircular:
            return device.accessoryCircular;
        case WidgetFamily::accessoryRectangular:
            return device.accessoryRectangular;
        case WidgetFamily::accessoryInline:
            return device.accessoryInline;
    }
    // Reached only if the value is none of the cases above.
    return device.systemSmall;
}

// The accessoryCircular radius is larger than any widget here, so a caller has to cap it to the
// widget's size, as the widget host does.
CoreGraphics::CGFloat cornerRadius(WidgetFamily family) {
    switch (family) {
        case WidgetFamily::accessoryCircular:
            return 1000;  // a circle
        case WidgetFamily::accessoryRectangular:
            return 12;
        case WidgetFamily::accessoryInline:
            return 0;
        default:
            return 22;
    }
}

}  // namespace WidgetKit
