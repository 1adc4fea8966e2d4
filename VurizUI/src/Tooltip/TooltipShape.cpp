#include "VurizUI/Tooltip/TooltipShape.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

#include "Tooltip/TooltipPathGeometry.hpp"

namespace VurizUI {

using CoreGraphics::CGAffineTransform;
using CoreGraphics::CGFloat;
using CoreGraphics::CGMutablePath;
using CoreGraphics::CGPath;
using CoreGraphics::CGPoint;
using CoreGraphics::CGRect;

namespace {

// The centre tail's curve: an open curve from (0, 0.00194945) to (56, 0.00294957), lowest at (28.0006, 13).
constexpr std::string_view tooltipCenterTailText =
    "M0 0.00194945C2.04041 0.00194945 4.08023 -0.00655156 6.12065 0.0119506C8.07351 0.0299528 10.2592 0.0554558 "
    "12.1597 0.657028C14.2126 1.30711 15.5717 2.44374 16.9391 3.7814C17.9236 4.74351 19.8574 6.79626 20.799 "
    "7.78738C21.5697 8.59997 23.0782 10.2062 23.9019 10.9833C24.9388 11.9609 26.2204 13 28.0006 13C29.7807 13 "
    "31.0618 11.9609 32.0981 10.9843C32.9218 10.2077 34.4303 8.60047 35.2016 7.78838C36.142 6.79726 38.0758 4.74451 "
    "39.0609 3.7824C40.4307 2.44474 41.7874 1.30811 43.8397 0.658028C45.7408 0.0579561 47.9271 0.0309529 49.8788 "
    "0.0129508C51.9198 -0.00555145 53.9596 0.00294957 56 0.00294957";

// The corner tail: a closed outline 28 wide and 32.5 high whose line y = 19.5 is the body's edge; the
// stepped block above it fills the body's rounded corner, the straight side is x = 28.
constexpr std::string_view tooltipCornerTailText =
    "M0 19.5V12H14.5V0L28 0V19.5V28.9645C28 30.9171 26.4171 32.5 24.4645 32.5C23.5268 32.5 22.6275 32.1275 21.9645 "
    "31.4645L14.6863 24.1863C12.9568 22.4568 12.092 21.592 11.0829 20.9736C10.1881 20.4253 9.21268 20.0213 8.19232 "
    "19.7763C7.04144 19.5 5.81849 19.5 3.37258 19.5H0Z";

static_assert(tooltipCenterTailText.size() == 596);
static_assert(tooltipCornerTailText.size() == 269);

constexpr double tooltipCenterTailHalfWidth = 28;
constexpr double tooltipCenterTailOverlap = 3;
constexpr double tooltipCornerTailWidth = 28;
constexpr double tooltipCornerTailOverlap = 19.5;

bool tooltipIsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool tooltipIsNumberStart(char c) { return c == '-' || c == '.' || (c >= '0' && c <= '9'); }

// Reads outline text one token at a time. Anything that is neither a letter nor the start of a number
// (spaces, commas, and characters outside the grammar) separates tokens, so every step consumes at
// least one character and reading always ends.
class TooltipOutlineReader {
public:
    explicit TooltipOutlineReader(std::string_view text) : text_(text) {}

    bool atEnd() {
        skipSeparators();
        return pos_ >= text_.size();
    }
    bool atLetter() const { return pos_ < text_.size() && tooltipIsLetter(text_[pos_]); }
    char takeLetter() { return text_[pos_++]; }

    // A number token at the current position: an optional "-", then digits with at most one ".".
    double number() {
        const std::size_t start = pos_;
        if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
        bool seenPoint = false;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '.') {
                if (seenPoint) break;
                seenPoint = true;
            } else if (c < '0' || c > '9') {
                break;
            }
            ++pos_;
        }
        double value = 0;
        const char* first = text_.data() + start;
        const char* last = text_.data() + pos_;
        const auto [end, error] = std::from_chars(first, last, value, std::chars_format::fixed);
        if (error != std::errc() || end != last || !std::isfinite(value)) return 0;
        return value;
    }

    // The next argument of a command: 0 at the end of the text, or at a letter (which is consumed).
    double nextNumber() {
        skipSeparators();
        if (pos_ >= text_.size()) return 0;
        if (atLetter()) {
            ++pos_;
            return 0;
        }
        return number();
    }

private:
    void skipSeparators() {
        while (pos_ < text_.size() && !tooltipIsLetter(text_[pos_]) && !tooltipIsNumberStart(text_[pos_])) ++pos_;
    }
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Which tail a bubble gets for a tail centre t in a rectangle w wide.
struct TooltipTailKind {
    enum class Kind { centered, leftCorner, rightCorner } kind;
    double centerX = 0;
};

TooltipTailKind tooltipTailKind(double t, double w) {
    if (t < TooltipShape::cornerThreshold) return {TooltipTailKind::Kind::leftCorner};
    if (t > w - TooltipShape::cornerThreshold) return {TooltipTailKind::Kind::rightCorner};
    return {TooltipTailKind::Kind::centered, t};
}

}  // namespace

CGMutablePath TooltipShape::parseOutline(std::string_view outline) {
    CGMutablePath path;
    if (outline.size() > maximumOutlineLength) return path;
    TooltipOutlineReader reader(outline);
    char command = 'M';
    CGPoint current{0, 0};
    while (!reader.atEnd()) {
        if (reader.atLetter()) {
            command = reader.takeLetter();
            if (command == 'Z') path.closeSubpath();
            continue;
        }
        const double first = reader.number();
        switch (command) {
            case 'M': {
                const double y = reader.nextNumber();
                current = {first, y};
                path.move(current);
                command = 'L';
                break;
            }
            case 'L': {
                const double y = reader.nextNumber();
                current = {first, y};
                path.addLine(current);
                break;
            }
            case 'H':
                current.x = first;
                path.addLine(current);
                break;
            case 'V':
                current.y = first;
                path.addLine(current);
                break;
            case 'C': {
                const double y1 = reader.nextNumber();
                const double x2 = reader.nextNumber();
                const double y2 = reader.nextNumber();
                const double x = reader.nextNumber();
                const double y = reader.nextNumber();
                current = {x, y};
                path.addCurve(current, {first, y1}, {x2, y2});
                break;
            }
            default:
                break;  // commands outside the grammar drop their numbers
        }
    }
    return path;
}

const CGPath& TooltipShape::centerTailCurve() {
    static const CGPath curve = parseOutline(tooltipCenterTailText);
    return curve;
}

const CGPath& TooltipShape::centerTailOutline() {
    static const CGPath outline = [] {
        CGMutablePath p;
        p.addPath(centerTailCurve());
        p.addLine({2 * tooltipCenterTailHalfWidth, -tooltipCenterTailOverlap});
        p.addLine({0, -tooltipCenterTailOverlap});
        p.closeSubpath();
        return CGPath(p);
    }();
    return outline;
}

const CGPath& TooltipShape::cornerTailOutline() {
    static const CGPath outline = parseOutline(tooltipCornerTailText);
    return outline;
}

CGPath TooltipShape::path(const CGRect& rect) const {
    const double bodyHeight = std::max(0.0, rect.height() - tailBand);
    const CGRect body = tailOnTop ? CGRect(rect.minX(), rect.minY() + tailBand, rect.width(), bodyHeight)
                                  : CGRect(rect.minX(), rect.minY(), rect.width(), bodyHeight);
    const CGPath bodyOutline =
        DeclarativeUI::RoundedRectangle(cornerRadius, DeclarativeUI::RoundedCornerStyle::continuous).path(body);

    const double d = tailOnTop ? -1 : 1;
    const TooltipTailKind tail = tooltipTailKind(tailCenterX, rect.width());
    CGPath tailOutline;
    if (tail.kind == TooltipTailKind::Kind::centered) {
        const double ty = tailOnTop ? body.minY() : body.maxY();
        const CGAffineTransform place{1, 0, 0, d, rect.minX() + tail.centerX - tooltipCenterTailHalfWidth, ty};
        const CGPath placed = centerTailOutline().transformed(place);
        // Keep the tail out of the horizontal span of the rounded corners.
        const CGRect clip(rect.minX() + cornerRadius, rect.minY(), std::max(0.0, rect.width() - 2 * cornerRadius),
                          rect.height());
        tailOutline = TooltipGeometry::intersectionOf(placed, CGPath::rect(clip));
    } else {
        const bool right = tail.kind == TooltipTailKind::Kind::rightCorner;
        const double a = right ? 1 : -1;
        const double tx = right ? body.maxX() - tooltipCornerTailWidth : body.minX() + tooltipCornerTailWidth;
        const double ty = tailOnTop ? body.minY() + tooltipCornerTailOverlap : body.maxY() - tooltipCornerTailOverlap;
        tailOutline = cornerTailOutline().transformed(CGAffineTransform{a, 0, 0, d, tx, ty});
    }
    return TooltipGeometry::unionOf(bodyOutline, tailOutline);
}

DeclarativeUI::TextAlignment TooltipShape::textAlignment(CGFloat tailCenterX, CGFloat width,
                                                         DeclarativeUI::LayoutDirection) {
    using DeclarativeUI::TextAlignment;
    // Right to left, the bubble's layout and its shape are mirrored as a whole, so `tailCenterX` (the
    // shape's own x, as the modifier measures it) counts from the leading edge: a tail on the low side
    // is at the leading side in both directions. Swapping leading and trailing here as well mirrored
    // the text a second time, away from its tail.
    const TextAlignment leftSide = TextAlignment::leading;
    const TextAlignment rightSide = TextAlignment::trailing;
    if (tailCenterX < cornerThreshold) return leftSide;
    if (tailCenterX > width - cornerThreshold) return rightSide;
    if (tailCenterX < width / 3) return leftSide;
    if (tailCenterX > 2 * width / 3) return rightSide;
    return TextAlignment::center;
}

}  // namespace VurizUI
