/*
 * Turns a view tree and its constraints into linear constraints for a Cassowary solver and reads
 * frames back from the solution. update() rebuilds everything when dirty_ is set, and otherwise
 * applies pending intrinsic sizes and guide insets; call it before frameOf(), which merely reads
 * solver values. Between updates the notification methods edit the solver in place, or leave the
 * work to rebuild() while dirty_ is set. views_, guides_ and installed_ remember which solver
 * constraints belong to which object, so they can be changed or removed later. A constraint the
 * solver refuses is reported and left out.
 */
#include "autolayout/LayoutEngine.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace UIKit::detail {

using Cassowary::Constraint;
using Cassowary::Expression;
using Cassowary::RelationalOperator;

namespace {

// Below every priority a user can give: decides only what nothing else does.
constexpr double stayPriority = 0.5;

// Null when the item names neither a view nor a guide; addUser() then leaves the constraint out.
const ItemVariables* variablesOf(const NSLayoutItem& item) {
    if (auto view = item.view()) return &AutoLayoutAccess::state(*view).variables;
    if (auto guide = item.guide()) return &AutoLayoutAccess::state(*guide).variables;
    return nullptr;
}

// An item has just four solver variables (left, top, width, height), and the other attributes are
// sums of them. Baselines count as the top and bottom edges. No expression here carries a
// constant, which constantChanged() relies on.
Expression attributeExpression(const ItemVariables& v, NSLayoutAttribute attribute) {
    switch (attribute) {
        case NSLayoutAttribute::left:
        case NSLayoutAttribute::leading:
            return v.left;
        case NSLayoutAttribute::right:
        case NSLayoutAttribute::trailing:
            return v.left + v.width;
        case NSLayoutAttribute::top:
        case NSLayoutAttribute::firstBaseline:
            return v.top;
        case NSLayoutAttribute::bottom:
        case NSLayoutAttribute::lastBaseline:
            return v.top + v.height;
        case NSLayoutAttribute::width:
            return v.width;
        case NSLayoutAttribute::height:
            return v.height;
        case NSLayoutAttribute::centerX:
            return v.left + v.width * 0.5;
        case NSLayoutAttribute::centerY:
            return v.top + v.height * 0.5;
        case NSLayoutAttribute::notAnAttribute:
            break;
    }
    return Expression(0.0);
}

bool isDirectional(NSLayoutAttribute a) { return a == NSLayoutAttribute::leading || a == NSLayoutAttribute::trailing; }

// The position of an attribute along an axis that runs right to left: leading is the right edge,
// and every horizontal position counts leftwards, so a constant moves towards the trailing side
// and an inequality keeps its meaning in reading order.
Expression mirroredAttributeExpression(const ItemVariables& v, NSLayoutAttribute attribute) {
    switch (attribute) {
        case NSLayoutAttribute::leading:
            // Negation turns the direction round. For "inner.leading == outer.leading + 8" the row
            // is -(inner right) + (outer right) - 8 == 0, so the inner right edge lies 8 to the
            // left of the outer one.
            return -(v.left + v.width);
        case NSLayoutAttribute::trailing:
            return -Expression(v.left);
        case NSLayoutAttribute::centerX:
            return -(v.left + v.width * 0.5);
        default:
            return attributeExpression(v, attribute);
    }
}

// Returns the view whose immediate content a constraint between `a` and `b` arranges: the one that
// holds the other, else their nearest common ancestor (a single item's superview).
const UIView* arrangingView(const std::shared_ptr<UIView>& a, const std::shared_ptr<UIView>& b) {
    if (!a) return b.get();
    if (!b) {
        auto parent = a->superview();
        return parent ? parent.get() : a.get();
    }
    if (b->isDescendant(*a)) return a.get();
    // Starts at `b` itself, so when `b` holds `a` the answer is `b`. Views in separate trees have
    // no common ancestor and give null, which runsRightToLeft() takes as left to right.
    for (auto view = b; view; view = view->superview()) {
        if (a->isDescendant(*view)) return view.get();
    }
    return nullptr;
}

// Returns whether the constraint's leading and trailing run right to left: it names one of them and
// the view whose content it arranges lays out right to left.
bool runsRightToLeft(const NSLayoutConstraint& c) {
    if (!isDirectional(c.firstAttribute()) && !isDirectional(c.secondAttribute())) return false;
    const UIView* arranging = arrangingView(c.firstItem().hierarchyView(), c.secondItem().hierarchyView());
    return arranging &&
           arranging->effectiveUserInterfaceLayoutDirection() == UIUserInterfaceLayoutDirection::rightToLeft;
}

// Turns a solver value into a frame coordinate: values within rounding of a short decimal become
// that decimal, so 0.1 + 0.2 lays out at 0.3.
double snap(double value) {
    const double rounded = std::round(value * 1.0e6) / 1.0e6;
    // One third stays as it is, since it differs from 0.333333 by far more than the tolerance.
    // Adding 0.0 turns a negative zero into a plain zero.
    return std::fabs(rounded - value) < 1.0e-9 ? rounded + 0.0 : value;
}

}  // namespace

// Returns how far each edge of a guide lies inside its view. User guides get zeros, as constraints
// alone place them.
UIEdgeInsets guideInsets(const UIView& view, GuideKind kind) {
    if (kind == GuideKind::user) return {};
    if (kind == GuideKind::keyboard) {
        // The guide covers the bottom strip under the keyboard, or the bottom safe area when that
        // is taller. With a height of 800, a keyboard of 300 and a bottom safe area of 34, the top
        // inset is 500 and the guide is 300 high.
        const CGFloat covered = std::max(view.keyboardHeight(), view.safeAreaInsets().bottom);
        return {view.bounds().height() - covered, 0, 0, 0};
    }
    UIEdgeInsets insets = view.safeAreaInsets();
    if (kind == GuideKind::layoutMargins) {
        const UIEdgeInsets m = view.layoutMargins();
        insets = {insets.top + m.top, insets.left + m.left, insets.bottom + m.bottom, insets.right + m.right};
    }
    return insets;
}

// The engine refers to `root` without owning it, so the view must outlive it. In tree mode a root
// that translates keeps the size of its frame; in fitting mode its size is left to the
// constraints.
LayoutEngine::LayoutEngine(UIView& root, Mode mode) : root_(root), mode_(mode) {}

// Brings the solver up to date and returns whether anything changed since the previous call.
// Changes made by the notification methods in between count too, because they set the same flag.
bool LayoutEngine::update() {
    if (dirty_) {
        rebuild();
    } else {
        if (!intrinsicPending_.empty()) {
            // Taken out of the member first, so that a size reported while the loop measures views
            // is kept for the next update instead of altering the set being walked.
            auto pending = std::move(intrinsicPending_);
            intrinsicPending_.clear();
            for (const UIView* view : pending) {
                auto it = views_.find(view);
                // The view may have no entry in the current system, in which case there is nothing
                // to replace.
                if (it == views_.end()) continue;
                for (const auto& c : it->second.intrinsic) solver_.removeConstraint(c);
                it->second.intrinsic.clear();
                addIntrinsic(*view, it->second);
                changed_ = true;
            }
        }
        for (auto& [guide, entry] : guides_) refreshGuide(const_cast<UILayoutGuide&>(*guide), entry);
    }
    const bool changed = changed_;
    changed_ = false;
    return changed;
}

// Discards the solver's contents and all bookkeeping, then builds the system from the current
// tree.
void LayoutEngine::rebuild() {
    solver_.reset();
    views_.clear();
    guides_.clear();
    installed_.clear();
    intrinsicPending_.clear();
    dirty_ = false;
    changed_ = true;

    // Required frames and guides first, then every active constraint of the tree in tree order (so
    // that a constraint that contradicts them is the one left out), then the intrinsic sizes, then
    // the stays: in that order most rows are solved for a variable of their own, and the weakest
    // constraints arrive when the solution is already near its best.
    std::vector<std::pair<UIView*, UIView*>> order;
    std::vector<std::pair<UIView*, UIView*>> stack{{&root_, nullptr}};
    while (!stack.empty()) {
        auto [view, parent] = stack.back();
        stack.pop_back();
        order.emplace_back(view, parent);
        const auto& children = view->subviews();
        // Children go on the stack in reverse, so the first child is popped first and `order`
        // lists each parent before its children, in subview order.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.emplace_back(it->get(), view);
    }
    for (auto [view, parent] : order) addFrame(*view, parent);
    for (auto [view, parent] : order) {
        const ViewLayoutState* state = AutoLayoutAccess::existingState(*view);
        if (!state) continue;
        for (const auto& c : state->constraints) addUser(*c);
    }
    for (auto [view, parent] : order) addIntrinsicIfPlaced(*view, parent);
    for (auto [view, parent] : order) addStays(*view, parent);
}

// Adds the required constraints that pin a view to its frame, then its guides. The number kept in
// `mask` tells frameChanged() what was pinned: four for a fixed position and size, two for a root
// with an open size, none for a child placed by constraints.
void LayoutEngine::addFrame(UIView& view, UIView* parent) {
    ViewEntry& entry = views_[&view];
    const ItemVariables& v = AutoLayoutAccess::state(view).variables;
    const CGRect frame = view.frame();
    const bool translates = AutoLayoutAccess::translates(view);
    if (!parent) {
        // The root's corner is the origin, so solver positions are all in root coordinates,
        // whatever the root's own frame origin is.
        entry.mask.push_back(v.left == 0.0);
        entry.mask.push_back(v.top == 0.0);
        if (mode_ == Mode::tree && translates) {
            entry.mask.push_back(v.width == frame.width());
            entry.mask.push_back(v.height == frame.height());
        }
    } else if (translates) {
        const ItemVariables& p = AutoLayoutAccess::state(*parent).variables;
        // Positions are relative to the parent: with the parent's left at 20 and a frame x of 10,
        // the view's left becomes 30.
        entry.mask.push_back(v.left - p.left == frame.minX());
        entry.mask.push_back(v.top - p.top == frame.minY());
        entry.mask.push_back(v.width == frame.width());
        entry.mask.push_back(v.height == frame.height());
    }
    // A refused constraint stays in `mask`, so the indexes used by frameChanged() keep their
    // meaning; setConstant() skips it.
    for (const auto& c : entry.mask) add(c, "autoresizing mask");
    if (const ViewLayoutState* state = AutoLayoutAccess::existingState(view)) {
        for (const auto& guide : state->guides) addGuide(*guide, view);
    }
}

// Gives views placed by constraints a weak pull to the parent's corner and to zero size, so an
// underdetermined layout still has a definite answer. A view with no width constraint and no
// intrinsic width ends up 0 wide.
void LayoutEngine::addStays(UIView& view, UIView* parent) {
    if (!parent || AutoLayoutAccess::translates(view)) return;
    const ItemVariables& v = AutoLayoutAccess::state(view).variables;
    const ItemVariables& p = AutoLayoutAccess::state(*parent).variables;
    add((v.left - p.left == 0.0) | stayPriority, "stay");
    add((v.top - p.top == 0.0) | stayPriority, "stay");
    add((v.width == 0.0) | stayPriority, "stay");
    add((v.height == 0.0) | stayPriority, "stay");
}

void LayoutEngine::addIntrinsicIfPlaced(UIView& view, UIView* parent) {
    // A translating view's size is fixed by its frame, except the root of a fitting request.
    if (!AutoLayoutAccess::translates(view) || (!parent && mode_ == Mode::fitting)) addIntrinsic(view, views_[&view]);
}

// Measures the view and adds its size as preferences. The caller must have removed the entry's
// earlier intrinsic constraints from the solver.
void LayoutEngine::addIntrinsic(const UIView& view, ViewEntry& entry) {
    const CGSize size = view.intrinsicContentSize();
    const ViewLayoutState& state = AutoLayoutAccess::state(view);
    const ItemVariables& v = state.variables;
    const auto axis = [&](double value, const Cassowary::Variable& variable, int index) {
        if (value < 0 || !std::isfinite(value)) return;  // no intrinsic metric
        // Two inequalities let growing and shrinking have separate priorities. With a width of 80,
        // hugging 250 and compression 750, a constraint of priority 500 for width 100 stretches
        // the view to 100, while one for width 60 leaves it at 80.
        entry.intrinsic.push_back((variable <= value) | state.hugging[index].rawValue);
        entry.intrinsic.push_back((variable >= value) | state.compression[index].rawValue);
    };
    axis(size.width, v.width, 0);
    axis(size.height, v.height, 1);
    // Keeps just the accepted constraints, since update() later removes each kept one from the
    // solver without checking.
    std::vector<Constraint> kept;
    for (const auto& c : entry.intrinsic) {
        if (add(c, "intrinsic content size")) kept.push_back(c);
    }
    entry.intrinsic = std::move(kept);
}

// Ties a guide to its owner by the insets of its kind. The order left, top, width, height is
// fixed, because refreshGuide() addresses the constraints by index.
void LayoutEngine::addGuide(UILayoutGuide& guide, UIView& owner) {
    GuideLayoutState& state = AutoLayoutAccess::state(guide);
    if (state.kind == GuideKind::user) {
        guides_.try_emplace(&guide);  // known, placed by constraints only
        return;
    }
    const ItemVariables& v = AutoLayoutAccess::state(owner).variables;
    const ItemVariables& g = state.variables;
    const UIEdgeInsets insets = guideInsets(owner, state.kind);
    GuideEntry entry;
    entry.applied = insets;
    // The size is the owner's minus the insets on both sides: an owner 300 wide with 16 on the
    // left and right gives a guide 268 wide, starting 16 in.
    entry.insets = {
        g.left - v.left == insets.left,
        g.top - v.top == insets.top,
        g.width - v.width == -(insets.left + insets.right),
        g.height - v.height == -(insets.top + insets.bottom),
    };
    for (const auto& c : entry.insets) add(c, "layout guide");
    guides_.emplace(&guide, std::move(entry));
}

void LayoutEngine::refreshGuide(UILayoutGuide& guide, GuideEntry& entry) {
    // User guides have no inset constraints to refresh.
    if (entry.insets.empty()) return;
    const GuideLayoutState& state = AutoLayoutAccess::state(guide);
    auto owner = state.owningView.lock();
    if (!owner) return;
    const UIEdgeInsets insets = guideInsets(*owner, state.kind);
    // Equal insets must leave the solver alone, or update() would report a change on every call.
    if (insets == entry.applied) return;
    entry.applied = insets;
    // Each inset constraint reads `guide - view - inset == 0`, so its constant is minus the inset.
    setConstant(entry.insets[0], -insets.left);
    setConstant(entry.insets[1], -insets.top);
    setConstant(entry.insets[2], insets.left + insets.right);
    setConstant(entry.insets[3], insets.top + insets.bottom);
}

// Adds a constraint and returns whether the solver took it. A refusal is logged with `what` and
// does not set changed_, as the solution stays the same.
bool LayoutEngine::add(const Constraint& constraint, const std::string& what) {
    try {
        solver_.addConstraint(constraint);
        changed_ = true;
        return true;
    } catch (const Cassowary::CassowaryError& error) {
        std::cerr << "Unable to simultaneously satisfy constraints. Will attempt to recover by breaking " << what
                  << ": " << error.what() << "\n";
        return false;
    }
}

bool LayoutEngine::addExtra(const Constraint& constraint, const std::string& what) { return add(constraint, what); }

// Changes the constant of a constraint already in the solver; one refused earlier is ignored. If
// the new value cannot hold, the constraint is removed and stays out until rebuild() creates it
// again.
void LayoutEngine::setConstant(const Constraint& constraint, double constant) {
    if (!solver_.hasConstraint(constraint)) return;
    try {
        solver_.setConstant(constraint, constant);
        changed_ = true;
    } catch (const Cassowary::CassowaryError& error) {
        std::cerr << "Unable to simultaneously satisfy constraints. Will attempt to recover by breaking a constraint: "
                  << error.what() << "\n";
        solver_.removeConstraint(constraint);
        changed_ = true;
    }
}

// Builds `first - second * multiplier - constant`, compares it with zero and installs it. For
// "width == 2 * height + 10" the row is width - 2 * height - 10 == 0. Both sides use the same
// direction, so a mirrored constraint is mirrored as a whole.
bool LayoutEngine::addUser(const NSLayoutConstraint& c) {
    const ItemVariables* first = variablesOf(c.firstItem());
    if (!first) return false;
    const auto position = runsRightToLeft(c) ? mirroredAttributeExpression : attributeExpression;
    Expression expression = position(*first, c.firstAttribute());
    if (c.secondAttribute() != NSLayoutAttribute::notAnAttribute) {
        const ItemVariables* second = variablesOf(c.secondItem());
        // A named second attribute without its item cannot be expressed, so the constraint is not
        // installed.
        if (!second) return false;
        expression = expression - position(*second, c.secondAttribute()) * c.multiplier();
    }
    expression = expression - Expression(c.constant());
    RelationalOperator op = RelationalOperator::equal;
    if (c.relation() == NSLayoutRelation::lessThanOrEqual) op = RelationalOperator::lessThanOrEqual;
    if (c.relation() == NSLayoutRelation::greaterThanOrEqual) op = RelationalOperator::greaterThanOrEqual;
    Constraint constraint(std::move(expression), op, c.priority().rawValue);
    try {
        solver_.addConstraint(constraint);
    } catch (const Cassowary::CassowaryError&) {
        std::cerr << "Unable to simultaneously satisfy constraints.\nWill attempt to recover by breaking constraint\n"
                  << c.description() << "\n";
        return false;
    }
    // Recorded after the solver accepted it, so absence from installed_ means the constraint is
    // not in effect and may be tried again.
    installed_.emplace(&c, std::move(constraint));
    changed_ = true;
    return true;
}

void LayoutEngine::activated(const NSLayoutConstraint& constraint) {
    // While dirty, nothing is needed: rebuild() collects the constraints from the views' states.
    if (!dirty_) addUser(constraint);
}

void LayoutEngine::deactivated(const NSLayoutConstraint& constraint) {
    auto it = installed_.find(&constraint);
    if (it == installed_.end()) return;
    // When dirty, the solver is about to be reset, so dropping the record is enough. The record
    // must go in either case, because installed_ is keyed by the constraint's address.
    if (!dirty_) {
        solver_.removeConstraint(it->second);
        changed_ = true;
    }
    installed_.erase(it);
}

void LayoutEngine::constantChanged(const NSLayoutConstraint& constraint) {
    if (dirty_) return;
    auto it = installed_.find(&constraint);
    if (it == installed_.end()) {
        addUser(constraint);  // a constraint left out before may hold with its new constant
        return;
    }
    // Attribute expressions carry no constant of their own: the solver's constant is minus the
    // constraint's.
    try {
        solver_.setConstant(it->second, -constraint.constant());
        changed_ = true;
    } catch (const Cassowary::CassowaryError&) {
        std::cerr << "Unable to simultaneously satisfy constraints.\nWill attempt to recover by breaking constraint\n"
                  << constraint.description() << "\n";
        solver_.removeConstraint(it->second);
        // Forgetting it sends the next change of its constant through addUser(), which tries it
        // afresh.
        installed_.erase(it);
        changed_ = true;
    }
}

// The priority is fixed when a solver constraint is built, so a new one has to replace it. A
// constraint left out before is simply tried again with its new priority.
void LayoutEngine::priorityChanged(const NSLayoutConstraint& constraint) {
    if (dirty_) return;
    deactivated(constraint);
    addUser(constraint);
}

// Moves the pinned values to the view's new frame. Views whose position and size are not both
// pinned are ignored, since constraints decide their layout.
void LayoutEngine::frameChanged(const UIView& view) {
    if (dirty_) return;
    auto it = views_.find(&view);
    if (it == views_.end()) return;
    const auto& mask = it->second.mask;
    const CGRect frame = view.frame();
    // Mask constraints read `edge - parentEdge - value == 0` (minus the value as constant); the
    // root's are `left == 0, top == 0, width == w, height == h`.
    if (mask.size() == 4 && &view != &root_) {
        setConstant(mask[0], -frame.minX());
        setConstant(mask[1], -frame.minY());
        setConstant(mask[2], -frame.width());
        setConstant(mask[3], -frame.height());
    } else if (mask.size() == 4) {
        // Position entries 0 and 1 are left alone, as the root stays at the solver's origin
        // wherever its frame moves.
        setConstant(mask[2], -frame.width());
        setConstant(mask[3], -frame.height());
    }
}

void LayoutEngine::intrinsicSizeChanged(const UIView& view) {
    // Measuring waits for update(), so repeated notices for a view before then cost one
    // measurement. A rebuild measures the views it needs anyway.
    if (!dirty_) intrinsicPending_.insert(&view);
}

// Returns the rectangle in root coordinates. For a frame within the superview, the superview's
// left and top must be subtracted.
CGRect LayoutEngine::frameOf(const ItemVariables& v) const {
    return CGRect(snap(solver_.valueOf(v.left)), snap(solver_.valueOf(v.top)), snap(solver_.valueOf(v.width)),
                  snap(solver_.valueOf(v.height)));
}

}  // namespace UIKit::detail
