/*
 * Counts and locates inked pixels by walking the pixel array row by row and comparing each alpha
 * with a strict threshold, so a minimumAlpha of 255 matches nothing.
 */
#include "support/PixelScans.h"

#include <algorithm>

namespace VurizWidgetExtension::testing {

namespace {

// A premultiplied pixel's alpha is its straight alpha.
std::uint8_t alphaOf(std::uint32_t argb) { return static_cast<std::uint8_t>(argb >> 24); }

}  // namespace

InkOverlap inkOverlap(const UIKit::UIImagePixels& letters, const UIKit::UIImagePixels& picture,
                      std::uint8_t minimumAlpha) {
    InkOverlap overlap;
    for (int y = 0; y < letters.height; ++y) {
        for (int x = 0; x < letters.width; ++x) {
            // Widening y before the multiplication keeps the index from overflowing int on a large
            // picture.
            if (alphaOf(letters.argb[static_cast<std::size_t>(y) * letters.width + x]) <= minimumAlpha) continue;
            ++overlap.inked;
            if (picture.colorAt(x, y).alpha > minimumAlpha) ++overlap.shared;
        }
    }
    return overlap;
}

std::optional<int> leftmostInkedColumn(const UIKit::UIImagePixels& picture, int top, int bottom,
                                       std::uint8_t minimumAlpha) {
    std::optional<int> edge;
    for (int y = std::max(top, 0); y < std::min(bottom, picture.height); ++y) {
        const std::uint32_t* row = picture.argb.data() + static_cast<std::size_t>(y) * picture.width;
        // Later rows are searched only left of the best column so far: with edge 12 they scan 0 to
        // 11, so any hit is an improvement.
        const int end = edge.value_or(picture.width);
        for (int x = 0; x < end; ++x) {
            if (alphaOf(row[x]) > minimumAlpha) {
                edge = x;
                break;
            }
        }
    }
    return edge;
}

}  // namespace VurizWidgetExtension::testing
