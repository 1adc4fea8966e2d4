// The bitmap's own operations, apart from UIImage: every rendering test reads its pictures pixel by pixel
// through them, so they are compiled optimised in the test build too (see CMakeLists.txt).
#include "UIKit/UIImage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace UIKit {

UIImagePixels UIImagePixels::transparent(int width, int height) {
    UIImagePixels p;
    p.width = std::max(width, 0);
    p.height = std::max(height, 0);
    p.argb.assign(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height), 0);
    return p;
}

UIImagePixels::RGBA8 UIImagePixels::colorAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    const std::uint32_t v = argb[static_cast<std::size_t>(y) * width + x];
    const std::uint32_t a = v >> 24;
    if (a == 0) return {};
    const auto straight = [a](std::uint32_t c) {
        return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
    };
    return {straight(v >> 16 & 0xFF), straight(v >> 8 & 0xFF), straight(v & 0xFF), static_cast<std::uint8_t>(a)};
}

}  // namespace UIKit
