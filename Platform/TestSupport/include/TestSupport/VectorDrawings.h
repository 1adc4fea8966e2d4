// SVG documents that tests and benchmarks of the vector renderer draw.
#pragma once

#include <string>

namespace TestSupport {

// A page of 788 × 829 pixels: a figure in a gradient from `colour`, and six shapes blurred each by a
// filter of its own, as a logo with soft shadows is drawn. Its filters allocate and free bitmaps of
// the page's size, again and again.
std::string blurredDrawing(const std::string& colour = "#817e7e");

}  // namespace TestSupport
