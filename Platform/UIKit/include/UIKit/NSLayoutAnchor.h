// Layout anchors: one edge, centre or dimension of a view or layout guide, from which constraints are
// made.
//
// An anchor is a small value naming an item (held weakly) and one of its attributes. Anchors come in
// three kinds, and a constraint only relates anchors of one kind: horizontal positions
// (`NSLayoutXAxisAnchor`: left, right, leading, trailing, centerX), vertical positions
// (`NSLayoutYAxisAnchor`: top, bottom, centerY) and sizes (`NSLayoutDimension`: width, height, which can
// also equal a constant or a multiple of another size). Every factory returns a new, inactive
// constraint; activate it with `NSLayoutConstraint::activate` or `setActive(true)`. Layouts run left to
// right: leading is left and trailing is right.
//   NSLayoutConstraint::activate({label->leadingAnchor().constraint(card->leadingAnchor(), 16),
//                                 label->widthAnchor().constraintLessThanOrEqualTo(card->widthAnchor(), 0.5, 0)});
#pragma once

#include <memory>

#include "CoreGraphics/CGGeometry.h"

namespace UIKit {

class UIView;
class UILayoutGuide;
class NSLayoutConstraint;

// The part of an item a constraint relates (raw values as on the platform).
enum class NSLayoutAttribute {
    notAnAttribute = 0,  // no attribute: the second side of a constraint to a constant
    left = 1,            // the left edge
    right = 2,           // the right edge
    top = 3,             // the top edge
    bottom = 4,          // the bottom edge
    leading = 5,         // the edge where text starts (the left edge here)
    trailing = 6,        // the edge where text ends (the right edge here)
    width = 7,           // the width
    height = 8,          // the height
    centerX = 9,         // the horizontal centre
    centerY = 10,        // the vertical centre
    lastBaseline = 11,   // the baseline of the last line (the bottom edge for views without text)
    firstBaseline = 12,  // the baseline of the first line (the top edge for views without text)
};

// How the first side of a constraint compares with the second.
enum class NSLayoutRelation {
    lessThanOrEqual = -1,    // first <= second
    equal = 0,               // first == second
    greaterThanOrEqual = 1,  // first >= second
};

// A view or a layout guide, held weakly: what a constraint relates.
class NSLayoutItem {
public:
    NSLayoutItem() = default;
    NSLayoutItem(const std::shared_ptr<UIView>& view) : view_(view) {}              // NOLINT: any view is an item
    NSLayoutItem(const std::shared_ptr<UILayoutGuide>& guide) : guide_(guide) {}    // NOLINT: so is a guide
    NSLayoutItem(std::weak_ptr<UIView> view) : view_(std::move(view)) {}            // NOLINT
    NSLayoutItem(std::weak_ptr<UILayoutGuide> guide) : guide_(std::move(guide)) {}  // NOLINT

    // Returns the view, or null when the item is a guide, absent or gone.
    std::shared_ptr<UIView> view() const { return view_.lock(); }
    // Returns the guide, or null when the item is a view, absent or gone.
    std::shared_ptr<UILayoutGuide> guide() const { return guide_.lock(); }
    // Returns whether the item names nothing (or what it named is gone).
    bool isNull() const { return !view() && !guide(); }
    // Returns the view whose hierarchy the item lives in: the view itself or the guide's owning view.
    std::shared_ptr<UIView> hierarchyView() const;

    friend bool operator==(const NSLayoutItem& a, const NSLayoutItem& b) {
        return a.view() == b.view() && a.guide() == b.guide();
    }
    friend bool operator==(const NSLayoutItem& a, const std::shared_ptr<UIView>& view) {
        return view && a.view() == view;
    }

private:
    std::weak_ptr<UIView> view_;
    std::weak_ptr<UILayoutGuide> guide_;
};

class NSLayoutAnchor {
public:
    NSLayoutAnchor(NSLayoutItem item, NSLayoutAttribute attribute) : item_(std::move(item)), attribute_(attribute) {}

    const NSLayoutItem& item() const { return item_; }
    // Returns the anchor's view, or null when it belongs to a guide.
    std::shared_ptr<UIView> view() const { return item_.view(); }
    NSLayoutAttribute attribute() const { return attribute_; }

    friend bool operator==(const NSLayoutAnchor&, const NSLayoutAnchor&) = default;

protected:
    // Returns a new inactive constraint: this <relation> other × multiplier + constant.
    std::shared_ptr<NSLayoutConstraint> make(NSLayoutRelation relation, const NSLayoutAnchor* other,
                                             CoreGraphics::CGFloat multiplier, CoreGraphics::CGFloat constant) const;

private:
    NSLayoutItem item_;
    NSLayoutAttribute attribute_;
};

// The relations every kind of anchor offers, with `other` of the same kind. `constraint(other, c)` is
// the equality (also spelt `constraintEqualTo`).
template <class Anchor>
class NSLayoutAnchorOf : public NSLayoutAnchor {
public:
    using NSLayoutAnchor::NSLayoutAnchor;
    using CGFloat = CoreGraphics::CGFloat;

    // Returns this == other + constant.
    std::shared_ptr<NSLayoutConstraint> constraint(const Anchor& other, CGFloat constant = 0) const {
        return make(NSLayoutRelation::equal, &other, 1, constant);
    }
    std::shared_ptr<NSLayoutConstraint> constraintEqualTo(const Anchor& other, CGFloat constant = 0) const {
        return make(NSLayoutRelation::equal, &other, 1, constant);
    }
    // Returns this >= other + constant.
    std::shared_ptr<NSLayoutConstraint> constraintGreaterThanOrEqualTo(const Anchor& other,
                                                                       CGFloat constant = 0) const {
        return make(NSLayoutRelation::greaterThanOrEqual, &other, 1, constant);
    }
    // Returns this <= other + constant.
    std::shared_ptr<NSLayoutConstraint> constraintLessThanOrEqualTo(const Anchor& other, CGFloat constant = 0) const {
        return make(NSLayoutRelation::lessThanOrEqual, &other, 1, constant);
    }
};

class NSLayoutXAxisAnchor final : public NSLayoutAnchorOf<NSLayoutXAxisAnchor> {
public:
    using NSLayoutAnchorOf::NSLayoutAnchorOf;
};

class NSLayoutYAxisAnchor final : public NSLayoutAnchorOf<NSLayoutYAxisAnchor> {
public:
    using NSLayoutAnchorOf::NSLayoutAnchorOf;
};

class NSLayoutDimension final : public NSLayoutAnchorOf<NSLayoutDimension> {
public:
    using NSLayoutAnchorOf::constraintEqualTo;
    using NSLayoutAnchorOf::constraintGreaterThanOrEqualTo;
    using NSLayoutAnchorOf::constraintLessThanOrEqualTo;
    using NSLayoutAnchorOf::NSLayoutAnchorOf;

    // Returns this == constant (and >=, <=).
    std::shared_ptr<NSLayoutConstraint> constraintEqualToConstant(CGFloat constant) const {
        return make(NSLayoutRelation::equal, nullptr, 0, constant);
    }
    std::shared_ptr<NSLayoutConstraint> constraintGreaterThanOrEqualToConstant(CGFloat constant) const {
        return make(NSLayoutRelation::greaterThanOrEqual, nullptr, 0, constant);
    }
    std::shared_ptr<NSLayoutConstraint> constraintLessThanOrEqualToConstant(CGFloat constant) const {
        return make(NSLayoutRelation::lessThanOrEqual, nullptr, 0, constant);
    }
    // Returns this == other × multiplier + constant (and >=, <=).
    std::shared_ptr<NSLayoutConstraint> constraintEqualTo(const NSLayoutDimension& other, CGFloat multiplier,
                                                          CGFloat constant) const {
        return make(NSLayoutRelation::equal, &other, multiplier, constant);
    }
    std::shared_ptr<NSLayoutConstraint> constraintGreaterThanOrEqualTo(const NSLayoutDimension& other,
                                                                       CGFloat multiplier, CGFloat constant) const {
        return make(NSLayoutRelation::greaterThanOrEqual, &other, multiplier, constant);
    }
    std::shared_ptr<NSLayoutConstraint> constraintLessThanOrEqualTo(const NSLayoutDimension& other, CGFloat multiplier,
                                                                    CGFloat constant) const {
        return make(NSLayoutRelation::lessThanOrEqual, &other, multiplier, constant);
    }
};

}  // namespace UIKit
