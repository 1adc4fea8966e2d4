/*
 * Creates layout constraints, checks them and installs them in the view tree. make rejects illegal
 * combinations with a fatal error and brings constraints against a constant into one standard
 * form. Activation finds the view that should own the constraint and hands it over through
 * addConstraint; deactivation takes it out of the owner's list again. While a constraint is
 * installed, changes to its constant or priority are passed to the layout engine, if there is one,
 * and the root is marked for layout.
 */
#include "UIKit/NSLayoutConstraint.h"

#include <cmath>
#include <sstream>
#include <unordered_set>

#include "Foundation/FatalError.h"
#include "UIKit/UILayoutGuide.h"
#include "UIKit/UIView.h"
#include "autolayout/LayoutEngine.h"
#include "autolayout/ViewLayoutState.h"
#include "DescribedNumber.h"

namespace UIKit {

namespace {

// make pairs two attributes only when their kinds match. Width and height share one kind, so a
// width can be tied to a height.
enum class AttributeKind { none, horizontal, vertical, dimension };

AttributeKind kindOf(NSLayoutAttribute attribute) {
    switch (attribute) {
        case NSLayoutAttribute::left:
        case NSLayoutAttribute::right:
        case NSLayoutAttribute::leading:
        case NSLayoutAttribute::trailing:
        case NSLayoutAttribute::centerX:
            return AttributeKind::horizontal;
        case NSLayoutAttribute::top:
        case NSLayoutAttribute::bottom:
        case NSLayoutAttribute::centerY:
        case NSLayoutAttribute::firstBaseline:
        case NSLayoutAttribute::lastBaseline:
            return AttributeKind::vertical;
        case NSLayoutAttribute::width:
        case NSLayoutAttribute::height:
            return AttributeKind::dimension;
        case NSLayoutAttribute::notAnAttribute:
            break;
    }
    return AttributeKind::none;
}

// These two groups may not be mixed in one constraint. centerX belongs to neither, so it pairs
// with both.
bool isDirectional(NSLayoutAttribute a) { return a == NSLayoutAttribute::leading || a == NSLayoutAttribute::trailing; }
bool isAbsolute(NSLayoutAttribute a) { return a == NSLayoutAttribute::left || a == NSLayoutAttribute::right; }

// Zero, negative numbers, NaN and infinity fail; 1000 itself passes.
bool isValidPriority(UILayoutPriority p) { return std::isfinite(p.rawValue) && p.rawValue > 0 && p.rawValue <= 1000; }

// Used in messages and descriptions. The last result covers an item that has neither a view nor a
// guide to show, such as one whose view is gone.
std::string itemName(const NSLayoutItem& item) {
    if (item.view()) return "UIView";
    if (auto guide = item.guide()) {
        return guide->identifier().empty() ? "UILayoutGuide" : "UILayoutGuide:'" + guide->identifier() + "'";
    }
    return "(null)";
}

// Returns the closest view that contains both (each view contains itself), or null.
std::shared_ptr<UIView> commonAncestor(const std::shared_ptr<UIView>& a, const std::shared_ptr<UIView>& b) {
    // Collects a and everything above it, then climbs from b, so the first hit is the closest
    // shared view. If a contains b, the result is a itself.
    std::unordered_set<const UIView*> chain;
    for (auto v = a; v; v = v->superview()) chain.insert(v.get());
    for (auto v = b; v; v = v->superview()) {
        if (chain.contains(v.get())) return v;
    }
    return nullptr;
}

}  // namespace

// A layout guide is represented by the view that owns it. The result is null when the item is gone
// or the guide belongs to no view, and setActive then leaves the constraint inactive.
std::shared_ptr<UIView> NSLayoutItem::hierarchyView() const {
    if (auto v = view()) return v;
    if (auto g = guide()) return g->owningView();
    return nullptr;
}

std::shared_ptr<NSLayoutConstraint> NSLayoutAnchor::make(NSLayoutRelation relation, const NSLayoutAnchor* other,
                                                         CoreGraphics::CGFloat multiplier,
                                                         CoreGraphics::CGFloat constant) const {
    // Without another anchor this becomes a constraint against a constant, which make accepts only
    // for width and height.
    if (!other) {
        return NSLayoutConstraint::make(item_, attribute_, relation, NSLayoutItem(), NSLayoutAttribute::notAnAttribute,
                                        multiplier, constant);
    }
    return NSLayoutConstraint::make(item_, attribute_, relation, other->item_, other->attribute_, multiplier, constant);
}

// Stores its arguments unchecked; the checks are in make, so constraints should be created there.
NSLayoutConstraint::NSLayoutConstraint(NSLayoutItem firstItem, NSLayoutAttribute firstAttribute,
                                       NSLayoutRelation relation, NSLayoutItem secondItem,
                                       NSLayoutAttribute secondAttribute, CGFloat multiplier, CGFloat constant)
    : firstItem_(std::move(firstItem)),
      firstAttribute_(firstAttribute),
      relation_(relation),
      secondItem_(std::move(secondItem)),
      secondAttribute_(secondAttribute),
      multiplier_(multiplier),
      constant_(constant) {}

std::shared_ptr<NSLayoutConstraint> NSLayoutConstraint::make(const NSLayoutItem& item1, NSLayoutAttribute attribute1,
                                                             NSLayoutRelation relation, const NSLayoutItem& item2,
                                                             NSLayoutAttribute attribute2, CGFloat multiplier,
                                                             CGFloat constant) {
    if (item1.isNull() || attribute1 == NSLayoutAttribute::notAnAttribute) {
        Foundation::fatalError(
            "*** +[NSLayoutConstraint constraintWithItem:attribute:relatedBy:toItem:attribute:"
            "multiplier:constant:]: Constraint items must each be a view or layout guide.");
    }
    const AttributeKind first = kindOf(attribute1);
    // Either a missing second item or a missing second attribute is enough to make this a
    // constraint against a constant.
    const bool toConstant = item2.isNull() || attribute2 == NSLayoutAttribute::notAnAttribute;
    // A width of 50 has a meaning by itself, but a left edge of 50 needs something to be measured
    // from.
    if (toConstant && first != AttributeKind::dimension) {
        Foundation::fatalError(
            "*** +[NSLayoutConstraint constraintWithItem:attribute:relatedBy:toItem:attribute:"
            "multiplier:constant:]: A constraint cannot be made that sets a location equal to a "
            "constant. Location attributes must be specified in pairs.");
    }
    if (!toConstant) {
        const AttributeKind second = kindOf(attribute2);
        // For example, top with left is rejected, while top with centerY passes.
        if (first != second) {
            Foundation::fatalError(
                std::string("*** +[NSLayoutConstraint constraintWithItem:attribute:relatedBy:toItem:"
                            "attribute:multiplier:constant:]: Invalid pairing of layout attributes: ") +
                UIKit::description(attribute1) + " and " + UIKit::description(attribute2));
        }
        if ((isDirectional(attribute1) && isAbsolute(attribute2)) ||
            (isAbsolute(attribute1) && isDirectional(attribute2))) {
            Foundation::fatalError(
                "*** +[NSLayoutConstraint constraintWithItem:attribute:relatedBy:toItem:attribute:"
                "multiplier:constant:]: A constraint cannot be made between a leading/trailing "
                "attribute and a right/left attribute. Use leading/trailing for both or neither.");
        }
    }
    // This also applies to constraints against a constant, although their multiplier is replaced
    // by 0 below.
    if (!std::isfinite(multiplier) || !std::isfinite(constant)) {
        Foundation::fatalError(
            "*** +[NSLayoutConstraint constraintWithItem:attribute:relatedBy:toItem:attribute:"
            "multiplier:constant:]: A multiplier or constant that is not a finite number is invalid.");
    }
    // Constraints against a constant are stored with no second item, notAnAttribute and multiplier
    // 0, so the rest of the class can tell them apart by testing secondAttribute_ alone.
    return std::make_shared<NSLayoutConstraint>(item1, attribute1, relation, toConstant ? NSLayoutItem() : item2,
                                                toConstant ? NSLayoutAttribute::notAnAttribute : attribute2,
                                                toConstant ? 0.0 : multiplier, constant);
}

// Null entries are skipped. The constraints are activated one by one, in list order.
void NSLayoutConstraint::activate(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints) {
    for (const auto& c : constraints) {
        if (c) c->setActive(true);
    }
}

void NSLayoutConstraint::deactivate(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints) {
    for (const auto& c : constraints) {
        if (c) c->setActive(false);
    }
}

// Empty for a constraint against a constant, which has no second side.
std::optional<NSLayoutAnchor> NSLayoutConstraint::secondAnchor() const {
    if (secondAttribute_ == NSLayoutAttribute::notAnAttribute) return std::nullopt;
    return NSLayoutAnchor(secondItem_, secondAttribute_);
}

void NSLayoutConstraint::setActive(bool active) {
    // Makes repeated calls harmless: a constraint is not added twice, and the removal below runs
    // only for an installed one.
    if (active == isActive()) return;
    if (!active) {
        // The owner is used below without a null test, so this relies on isActive() being true
        // only while installedOn_ can still be locked.
        auto owner = installedOn_.lock();
        installedOn_.reset();
        auto& list = detail::AutoLayoutAccess::state(*owner).constraints;
        auto self = shared_from_this();  // the list may hold the last strong reference
        std::erase(list, self);
        // The engine is told after the constraint has left the owner's list. Without an engine, no
        // layout is requested here.
        if (auto* engine = detail::engineOf(*owner)) {
            engine->deactivated(*this);
            detail::rootOf(*owner).setNeedsLayout();
        }
        return;
    }
    auto first = firstItem_.hierarchyView();
    if (!first) return;  // its item is gone, or a guide not in any view: nothing to lay out
    // A constraint against a constant is owned by the item's own view. With two items it is the
    // closest view containing both: for two buttons in one parent, that parent.
    std::shared_ptr<UIView> owner = first;
    if (secondAttribute_ != NSLayoutAttribute::notAnAttribute) {
        auto second = secondItem_.hierarchyView();
        // A second item without a view ends the activation silently; the fatal error below is for
        // two existing views in separate trees.
        if (!second) return;
        owner = commonAncestor(first, second);
        if (!owner) {
            Foundation::fatalError("Unable to activate constraint with anchors " + itemName(firstItem_) + "." +
                                   UIKit::description(firstAttribute_) + " and " + itemName(secondItem_) + "." +
                                   UIKit::description(secondAttribute_) +
                                   " because they have no common ancestor. Does the constraint or its anchors "
                                   "reference items in different view hierarchies?  That's illegal.");
        }
    }
    owner->addConstraint(shared_from_this());
}

void NSLayoutConstraint::setConstant(CGFloat constant) {
    // An unchanged value causes no engine work and no layout pass.
    if (constant == constant_) return;
    constant_ = constant;
    auto owner = installedOn_.lock();
    // When not installed, the constraint just keeps the new constant.
    if (!owner) return;
    // The engine is given the change to the existing constraint, which stays installed on the same
    // owner throughout.
    if (auto* engine = detail::engineOf(*owner)) {
        engine->constantChanged(*this);
        detail::rootOf(*owner).setNeedsLayout();
    }
}

void NSLayoutConstraint::setPriority(UILayoutPriority priority) {
    // Checked before anything is stored, so an illegal priority does not replace the current one.
    if (!isValidPriority(priority)) {
        Foundation::fatalError(
            "It's illegal to set priority to something other than a value from 1 to 1000. "
            "Priority: " +
            detail::describedNumber(priority.rawValue));
    }
    if (priority == priority_) return;
    priority_ = priority;
    // Follows the same path as setConstant: the engine is told first, then the root is marked for
    // layout.
    auto owner = installedOn_.lock();
    if (!owner) return;
    if (auto* engine = detail::engineOf(*owner)) {
        engine->priorityChanged(*this);
        detail::rootOf(*owner).setNeedsLayout();
    }
}

// Produces text such as "<NSLayoutConstraint UIView.left == UIView.right + 8 @750 (active)>". An
// identifier, if set, comes first in quotes.
std::string NSLayoutConstraint::description() const {
    std::string text = "<NSLayoutConstraint";
    if (!identifier_.empty()) text += " '" + identifier_ + "'";
    text += " " + itemName(firstItem_) + "." + UIKit::description(firstAttribute_);
    switch (relation_) {
        case NSLayoutRelation::lessThanOrEqual:
            text += " <= ";
            break;
        case NSLayoutRelation::equal:
            text += " == ";
            break;
        case NSLayoutRelation::greaterThanOrEqual:
            text += " >= ";
            break;
    }
    // Only the constant follows the relation here; the stored multiplier of 0 is not shown.
    if (secondAttribute_ == NSLayoutAttribute::notAnAttribute) {
        text += detail::describedNumber(constant_);
    } else {
        // Parts that change nothing are left out: a multiplier of 1, a constant of 0 and, further
        // down, a priority of 1000.
        if (multiplier_ != 1) text += detail::describedNumber(multiplier_) + "*";
        text += itemName(secondItem_) + "." + UIKit::description(secondAttribute_);
        if (constant_ > 0) text += " + " + detail::describedNumber(constant_);
        // The sign is written as the operator, so -8 reads " - 8" and not " + -8".
        if (constant_ < 0) text += " - " + detail::describedNumber(-constant_);
    }
    if (priority_.rawValue != 1000) text += " @" + detail::describedNumber(priority_.rawValue);
    text += isActive() ? " (active)>" : " (inactive)>";
    return text;
}

// Returns string literals, so the pointer stays valid and callers need not free it.
const char* description(NSLayoutAttribute attribute) {
    switch (attribute) {
        case NSLayoutAttribute::notAnAttribute:
            return "notAnAttribute";
        case NSLayoutAttribute::left:
            return "left";
        case NSLayoutAttribute::right:
            return "right";
        case NSLayoutAttribute::top:
            return "top";
        case NSLayoutAttribute::bottom:
            return "bottom";
        case NSLayoutAttribute::leading:
            return "leading";
        case NSLayoutAttribute::trailing:
            return "trailing";
        case NSLayoutAttribute::width:
            return "width";
        case NSLayoutAttribute::height:
            return "height";
        case NSLayoutAttribute::centerX:
            return "centerX";
        case NSLayoutAttribute::centerY:
            return "centerY";
        case NSLayoutAttribute::lastBaseline:
            return "lastBaseline";
        case NSLayoutAttribute::firstBaseline:
            return "firstBaseline";
    }
    // Reached only for a value outside the enumeration. Callers append the result to strings, so
    // it must not be null.
    return "notAnAttribute";
}

}  // namespace UIKit
