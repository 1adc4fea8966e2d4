// Fuzzes the tooltip outline parser with arbitrary text: it must always finish, never produce a
// number that is not finite, and never make more elements than the text has characters; the parsed
// outline must also survive the shape's union and intersection.
#include <cmath>
#include <string_view>

#include "FuzzSupport.hpp"
#include "Tooltip/TooltipPathGeometry.hpp"
#include "VurizUI/Tooltip/TooltipShape.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto path = VurizUI::TooltipShape::parseOutline(text);
    if (path.elements().size() > size) VurizFuzz::fail("more elements than characters", std::string(text));
    for (const auto& element : path.elements()) {
        for (std::size_t i = 0; i < element.pointCount(); ++i) {
            if (!std::isfinite(element.points[i].x) || !std::isfinite(element.points[i].y)) {
                VurizFuzz::fail("a point that is not finite", std::string(text));
            }
        }
    }
    if (size <= 4096) {
        const auto rect = CoreGraphics::CGPath::rect({0, 0, 200, 60});
        (void)VurizUI::TooltipGeometry::unionOf(path, rect);
        (void)VurizUI::TooltipGeometry::intersectionOf(path, rect);
    }
    return 0;
}
