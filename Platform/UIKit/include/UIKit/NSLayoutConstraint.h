// NSLayoutConstraint: a linear relation between two layout attributes,
// `first.attribute <relation> second.attribute × multiplier + constant`, at a priority.
//
// A reference object (`std::shared_ptr`), made inactive by an anchor or by `make`. Activating it
// installs it on the closest common ancestor of its items (`view->constraints()` lists it there), and
// the layout engine of that view tree — an incremental constraint solver — takes it in at once;
// changing the constant, the priority or the activation later is an incremental edit too. Frames
// follow at the next layout pass. A required constraint (priority 1000) that contradicts the others
// is reported on standard error ("Unable to simultaneously satisfy constraints.") and left out of the
// solution while it stays active; the other constraints still lay out. Priorities run from 1 to
// 1000: a higher one always wins over any number of lower ones. Items are held weakly; a constraint
// whose item is gone does nothing. Main-thread only.
//   auto c = child->widthAnchor().constraintEqualToConstant(44);
//   c->setPriority(UILayoutPriority(999));
//   NSLayoutConstraint::activate({c});
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UIKit/NSLayoutAnchor.h"

namespace UIKit {

// How strongly a constraint holds: 1 ... 1000, where 1000 is required.
struct UILayoutPriority {
    float rawValue = 1000;

    constexpr UILayoutPriority() = default;
    constexpr explicit UILayoutPriority(float value) : rawValue(value) {}

    static constexpr UILayoutPriority required() { return UILayoutPriority(1000); }
    static constexpr UILayoutPriority defaultHigh() { return UILayoutPriority(750); }
    static constexpr UILayoutPriority defaultLow() { return UILayoutPriority(250); }
    // The priority at which a fitting size request pulls a view toward the target size.
    static constexpr UILayoutPriority fittingSizeLevel() { return UILayoutPriority(50); }

    friend constexpr bool operator==(const UILayoutPriority&, const UILayoutPriority&) = default;
    friend constexpr auto operator<=>(const UILayoutPriority&, const UILayoutPriority&) = default;
};

// The two directions of layout.
enum class UILayoutConstraintAxis {
    horizontal = 0,  // widths and x positions
    vertical = 1,    // heights and y positions
};

class NSLayoutConstraint : public std::enable_shared_from_this<NSLayoutConstraint> {
public:
    using CGFloat = CoreGraphics::CGFloat;

    // Returns a new inactive constraint `item1.attribute1 <relation> item2.attribute2 × multiplier +
    // constant`; `item2` null with `attribute2` notAnAttribute relates to the constant alone. Stops
    // with a fatal error on pairings that mean nothing: a position with a size, horizontal with
    // vertical, leading/trailing with left/right, a position equal to a constant, or a null first item.
    static std::shared_ptr<NSLayoutConstraint> make(const NSLayoutItem& item1, NSLayoutAttribute attribute1,
                                                    NSLayoutRelation relation, const NSLayoutItem& item2,
                                                    NSLayoutAttribute attribute2, CGFloat multiplier, CGFloat constant);

    // Activates every constraint, in order. Stops with a fatal error when the items of one have no
    // common ancestor.
    static void activate(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);
    // Deactivates every constraint (inactive ones are left alone).
    static void deactivate(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);

    // Returns the constraints a visual format describes, inactive. The format is
    // `[H:|V:][|][connection][view](connection view)*[connection][|]` where a view is
    // `[name(predicates)]`, a connection is `-` (the standard spacing: 8 between views, 20 to the
    // superview), `-predicates-`, or nothing (adjacent), and a predicate is
    // `[==|>=|<=](number|metric|view)[@(number|metric)]`; several go in parentheses, separated by commas.
    // `views` maps names to views, `metrics` names to numbers. Stops with a fatal error
    // ("Unable to parse constraint format: ...") on a format it cannot read or a name it does not know.
    static std::vector<std::shared_ptr<NSLayoutConstraint>> constraintsWithVisualFormat(
        const std::string& format, const std::map<std::string, CGFloat>& metrics,
        const std::map<std::string, std::shared_ptr<UIView>>& views);

    const NSLayoutItem& firstItem() const { return firstItem_; }
    NSLayoutAttribute firstAttribute() const { return firstAttribute_; }
    NSLayoutRelation relation() const { return relation_; }
    // Returns the second item (null for a constraint to a constant).
    const NSLayoutItem& secondItem() const { return secondItem_; }
    NSLayoutAttribute secondAttribute() const { return secondAttribute_; }
    CGFloat multiplier() const { return multiplier_; }
    NSLayoutAnchor firstAnchor() const { return {firstItem_, firstAttribute_}; }
    // Returns the second anchor, or none for a constraint to a constant.
    std::optional<NSLayoutAnchor> secondAnchor() const;

    CGFloat constant() const { return constant_; }
    // Changes the constant; an active constraint moves frames at the next layout pass.
    void setConstant(CGFloat constant);
    UILayoutPriority priority() const { return priority_; }
    // Changes the priority. A priority outside 1...1000 stops with a fatal error.
    void setPriority(UILayoutPriority priority);

    bool isActive() const { return !installedOn_.expired(); }
    void setActive(bool active);
    // Returns the view that holds the constraint while it is active.
    std::shared_ptr<UIView> installedOn() const { return installedOn_.lock(); }

    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }

    // Returns a debug text: "<NSLayoutConstraint UIView.leading == UIView.leading + 8 (active)>",
    // with the identifier in quotes after the class name when it has one.
    std::string description() const;

    // Makes a constraint; use `make` or an anchor instead.
    NSLayoutConstraint(NSLayoutItem firstItem, NSLayoutAttribute firstAttribute, NSLayoutRelation relation,
                       NSLayoutItem secondItem, NSLayoutAttribute secondAttribute, CGFloat multiplier,
                       CGFloat constant);

private:
    friend class UIView;
    NSLayoutItem firstItem_;
    NSLayoutAttribute firstAttribute_;
    NSLayoutRelation relation_;
    NSLayoutItem secondItem_;
    NSLayoutAttribute secondAttribute_;
    CGFloat multiplier_;
    CGFloat constant_;
    UILayoutPriority priority_;
    std::string identifier_;
    std::weak_ptr<UIView> installedOn_;
};

// Returns the platform's name of an attribute ("leading", "centerX", ...).
const char* description(NSLayoutAttribute attribute);

}  // namespace UIKit
