// UIBezierPath: a path value with UIKit's builders (rectangles, rounded rectangles with chosen
// corners, ovals, arcs), handed to shape layers, masks and shadows as its `cgPath()`.
//
// A plain value over CGMutablePath; the rounded-rectangle corners are circular arcs, radii clamped to
// half the shorter side.
//   layer->setShadowPath(UIKit::UIBezierPath::roundedRect(bounds, 12).cgPath());
#pragma once

#include "CoreGraphics/CGGeometry.h"
#include "CoreGraphics/CGPath.h"
#include "UIKit/UIRectCorner.h"

namespace UIKit {

class UIBezierPath {
public:
    UIBezierPath() = default;
    explicit UIBezierPath(const CoreGraphics::CGPath& path) : path_(path) {}

    static UIBezierPath rect(const CoreGraphics::CGRect& rect);
    static UIBezierPath ovalIn(const CoreGraphics::CGRect& rect);
    // A rectangle with every corner rounded by `cornerRadius`.
    static UIBezierPath roundedRect(const CoreGraphics::CGRect& rect, double cornerRadius);
    // A rectangle with only `corners` rounded, by the width of `cornerRadii` (as the platform does).
    static UIBezierPath roundedRect(const CoreGraphics::CGRect& rect, UIRectCorner corners,
                                    CoreGraphics::CGSize cornerRadii);
    // An arc of a circle; `clockwise` as the platform means it on screen (towards increasing angles).
    static UIBezierPath arc(CoreGraphics::CGPoint center, double radius, double startAngle, double endAngle,
                            bool clockwise);

    void move(CoreGraphics::CGPoint point) { path_.move(point); }
    void addLine(CoreGraphics::CGPoint point) { path_.addLine(point); }
    void addCurve(CoreGraphics::CGPoint to, CoreGraphics::CGPoint control1, CoreGraphics::CGPoint control2) {
        path_.addCurve(to, control1, control2);
    }
    void append(const UIBezierPath& other) { path_.addPath(other.path_); }
    void close() { path_.closeSubpath(); }
    bool isEmpty() const { return path_.isEmpty(); }
    CoreGraphics::CGRect bounds() const { return path_.boundingBox(); }
    const CoreGraphics::CGPath& cgPath() const { return path_; }

    friend bool operator==(const UIBezierPath&, const UIBezierPath&) = default;

private:
    CoreGraphics::CGMutablePath path_;
};

}  // namespace UIKit
