/*
 * Builds an SVG picture as text: a large outline with six blurred ellipses over it, all filled
 * from one gradient that starts at the caller's colour.
 */
#include "TestSupport/VectorDrawings.h"

#include <iterator>

namespace TestSupport {

std::string blurredDrawing(const std::string& colour) {
    const struct {
        int x, y, width, height;
        // Kept as text so it reaches the markup as written; `std::to_string` would turn 6.3 into
        // 6.300000.
        const char* deviation;
    } shapes[] = {{150, 550, 300, 100, "6.3"}, {360, 290, 80, 20, "0.65"}, {145, 564, 290, 92, "7.5"},
                  {89, 402, 22, 56, "3.1"},    {109, 392, 22, 56, "4.7"},  {254, 306, 72, 18, "1.7"}};
    std::string filters, drawn;
    for (std::size_t i = 0; i < std::size(shapes); ++i) {
        const auto& shape = shapes[i];
        // Ties each ellipse to its own blur, so ids must differ: f0, f1 and so on.
        const std::string id = "f" + std::to_string(i);
        filters += "<filter id='" + id + "'><feGaussianBlur stdDeviation='" + shape.deviation + "'/></filter>";
        // Turns a top-left box into centre and radii: {150, 550, 300, 100} gives radii 150 and 50,
        // centre (300, 600).
        const double rx = shape.width / 2.0, ry = shape.height / 2.0;
        drawn += "<ellipse cx='" + std::to_string(shape.x + rx) + "' cy='" + std::to_string(shape.y + ry) + "' rx='" +
                 std::to_string(rx) + "' ry='" + std::to_string(ry) + "' fill='url(#g)' filter='url(#" + id +
                 ")' opacity='.7'/>";
    }
    // SVG paints in document order, so `drawn` must follow the path or the outline would cover the
    // ellipses.
    return "<svg viewBox='0 0 788 829' xmlns='http://www.w3.org/2000/svg'>" + filters +
           "<linearGradient id='g'><stop stop-color='" + colour +
           "' offset='0'/><stop stop-color='#241b1b' offset='1'/></linearGradient>"
           "<path d='M217 214l2 157s-68 76-114 140-123 152-110 207 147 111 270 110 316-30 318-101-88-186-121-230"
           "-101-124-101-124l-4-159z' fill='url(#g)' opacity='.8'/>" +
           drawn + "</svg>";
}

}  // namespace TestSupport
