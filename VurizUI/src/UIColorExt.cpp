/*
 * Builds colours from hex text, packed integers and byte components, derives new colours from
 * existing ones, and turns colours into images or text. Both text parsers strip the prefix and
 * sign themselves, share one overflow-checked digit reader, and fall back to white when the text
 * cannot be read. Parsed and packed values then go through one function that takes the low 24 bits
 * as red, green and blue, while alpha is passed in separately.
 */
#include "VurizUI/UIColorExt.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "UIKit/UIGraphics.h"

namespace VurizUI::UIColorExt {
namespace {

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads an optional sign and one or more hex digits into a magnitude; nothing on any other
// character or when the magnitude passes `limit`.
std::optional<std::uint64_t> readMagnitude(std::string_view digits, std::uint64_t limit) {
    // A sign is not a digit here, so callers remove it first; a second sign, or the x of a "0x"
    // prefix, makes the whole read fail.
    if (digits.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits) {
        const int d = digitValue(c);
        if (d < 0) return std::nullopt;
        // Tests before multiplying, so value * 16 + d can neither wrap nor pass the limit. With
        // limit 0xFFFFFFFF, 0x0FFFFFFF followed by F is still accepted, and one more digit is
        // refused. The limit must be at least 15, or the subtraction would wrap.
        if (value > (limit - static_cast<std::uint64_t>(d)) / 16) return std::nullopt;
        value = value * 16 + static_cast<std::uint64_t>(d);
    }
    return value;
}

UIKit::UIColor fromBits(std::uint64_t bits, double alpha) {
    // Bits above the low 24 are ignored: 0x1C49FF and 0xFF1C49FF both give 28, 73 and 255 over
    // 255.
    return UIKit::UIColor(static_cast<double>(bits >> 16 & 0xFF) / 255.0, static_cast<double>(bits >> 8 & 0xFF) / 255.0,
                          static_cast<double>(bits & 0xFF) / 255.0, alpha);
}

int toByte(double component) {
    if (!std::isfinite(component)) return 0;
    // Truncates rather than rounds, so 0.5 becomes 127. Clamping before the cast brings
    // out-of-range components to 0 or 255.
    const double scaled = std::trunc(component * 255.0);
    return static_cast<int>(std::clamp(scaled, 0.0, 255.0));
}

}  // namespace

UIKit::UIColor hex(std::string_view text, double alpha) {
    std::string digits;
    digits.reserve(text.size());
    for (const char c : text) {
        // Drops "#" wherever it stands, unlike argbHex, which removes just one at the front.
        if (c != '#') digits.push_back(c);
    }
    if (digits.empty()) return UIKit::UIColor::withWhite(1.0, alpha);
    std::string_view rest = digits;
    bool negative = false;
    if (rest.front() == '+' || rest.front() == '-') {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    // Signed 64-bit range: up to 2^63 − 1, or 2^63 for a negative value.
    const std::uint64_t limit = negative ? (std::uint64_t{1} << 63) : (std::uint64_t{1} << 63) - 1;
    const std::optional<std::uint64_t> magnitude = readMagnitude(rest, limit);
    if (!magnitude) return UIKit::UIColor::withWhite(1.0, alpha);
    // Two's-complement bits of the signed value.
    const std::uint64_t bits = negative ? (~*magnitude + 1) : *magnitude;
    return fromBits(bits, alpha);
}

UIKit::UIColor argbHex(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.empty()) return UIKit::UIColor::withWhite(1.0, 1.0);
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const std::optional<std::uint64_t> value = readMagnitude(text, 0xFFFFFFFFu);
    // A negative text parses only as zero ("-0", "-000").
    if (!value || (negative && *value != 0)) return UIKit::UIColor::withWhite(1.0, 1.0);
    // The top byte is alpha: "80FF0000" is red at 128/255. Six digits leave that byte zero, so
    // "FF0000" comes out fully transparent.
    return fromBits(*value, static_cast<double>(*value >> 24 & 0xFF) / 255.0);
}

UIKit::UIColor rgb(std::int64_t value, double alpha) { return fromBits(static_cast<std::uint64_t>(value), alpha); }

UIKit::UIColor red255(int red, int green, int blue, double alpha) {
    return UIKit::UIColor(red / 255.0, green / 255.0, blue / 255.0, alpha);
}

UIKit::UIColor lightDark(UIKit::UIColor light, UIKit::UIColor dark) {
    return UIKit::UIColor::dynamic(
        [light = std::move(light), dark = std::move(dark)](const UIKit::UITraitCollection& traits) {
            // Any style other than dark, including an unspecified one, gets the light colour.
            return traits.userInterfaceStyle == UIKit::UIUserInterfaceStyle::dark ? dark : light;
        });
}

UIKit::UIColor resolvedLight(const UIKit::UIColor& color) {
    return color.resolvedColor(UIKit::UITraitCollection::withUserInterfaceStyle(UIKit::UIUserInterfaceStyle::light));
}

UIKit::UIColor resolvedDark(const UIKit::UIColor& color) {
    return color.resolvedColor(UIKit::UITraitCollection::withUserInterfaceStyle(UIKit::UIUserInterfaceStyle::dark));
}

UIKit::UIColor withAlpha(const UIKit::UIColor& color, double alpha) { return color.withAlphaComponent(alpha); }

UIKit::UIColor mixed(const UIKit::UIColor& color, const UIKit::UIColor& other, double fraction) {
    double r1 = 0, g1 = 0, b1 = 0, a1 = 0, r2 = 0, g2 = 0, b2 = 0, a2 = 0;
    (void)color.getRed(&r1, &g1, &b1, &a1);
    (void)other.getRed(&r2, &g2, &b2, &a2);
    const double keep = 1 - fraction;
    // Alpha comes from the first colour alone. Mixing a red of 0.2 with 1.0 at fraction 0.25 gives
    // 0.15 + 0.25 = 0.4. The fraction is not clamped, so values outside 0 to 1 extrapolate.
    return UIKit::UIColor(keep * r1 + fraction * r2, keep * g1 + fraction * g2, keep * b1 + fraction * b2, a1);
}

UIKit::UIColor mixedWithWhite(const UIKit::UIColor& color, double fraction) {
    return mixed(color, UIKit::UIColor::white(), fraction);
}

UIKit::UIImage image(const UIKit::UIColor& color, double height) {
    return image(color, CoreGraphics::CGSize{1, height});
}

UIKit::UIImage image(const UIKit::UIColor& color, CoreGraphics::CGSize size) {
    // Remembered before the begin call, so that a new context can be told apart from the caller's
    // own.
    CoreGraphics::CGContext* const outer = UIKit::UIGraphicsGetCurrentContext();
    UIKit::UIGraphicsBeginImageContext(size);
    CoreGraphics::CGContext* const context = UIKit::UIGraphicsGetCurrentContext();
    // No new context (a size without a whole pixel): never draw into or close a caller's context.
    if (context == nullptr || context == outer) return UIKit::UIImage();
    color.setFill();
    context->fill(CoreGraphics::CGRect{0, 0, size.width, size.height});
    // The image has to be read before the end call, which removes the context it comes from.
    std::optional<UIKit::UIImage> result = UIKit::UIGraphicsGetImageFromCurrentImageContext();
    UIKit::UIGraphicsEndImageContext();
    return result ? *result : UIKit::UIImage();
}

std::string hexDescription(const UIKit::UIColor& color) {
    double r = 0, g = 0, b = 0, a = 0;
    (void)color.getRed(&r, &g, &b, &a);
    // Each byte is at most 255, so the value always prints as exactly six digits. Components 1,
    // 0.5, 0 with alpha 1 give "#FF7F00, 1.00".
    const unsigned value = static_cast<unsigned>(toByte(r)) << 16 | static_cast<unsigned>(toByte(g)) << 8 |
                           static_cast<unsigned>(toByte(b));
    char digits[16];
    std::snprintf(digits, sizeof digits, "#%06X, ", value);
    // Two decimals with a "." whatever the process locale.
    char alpha[64];
    const auto end = std::to_chars(alpha, alpha + sizeof alpha, a, std::chars_format::fixed, 2).ptr;
    return std::string(digits) + std::string(alpha, end);
}

}  // namespace VurizUI::UIColorExt
