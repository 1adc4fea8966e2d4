// LayoutEngine: the Auto Layout engine of one view tree, on the incremental constraint solver.
//
// Every view of the tree (and every guide of those views) has four variables in the root's
// coordinates. The engine adds, besides the active constraints: for a view that translates its
// autoresizing mask, required constraints fixing its frame relative to its superview; for one that
// does not, its intrinsic size at its hugging and compression-resistance priorities and very weak
// "stay" constraints (position at the superview's origin, size zero) that only decide what no other
// constraint does; for the safe-area and margins guides, required insets from their view. A change
// (a constraint activated or deactivated, a constant, a frame of a translating view, an intrinsic
// size) is applied to the solver at once, or at the next `update()` for intrinsic sizes and guide
// insets; a change of the tree itself makes the engine rebuild at the next `update()`.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "UIKit/CassowarySolver.h"
#include "autolayout/ViewLayoutState.h"

namespace UIKit::detail {

class LayoutEngine {
public:
    // What the root stands for.
    enum class Mode {
        tree,     // the root of a view tree: at the origin, sized by its frame when it translates its mask
        fitting,  // a view measured alone: at the origin, free in size
    };

    LayoutEngine(UIView& root, Mode mode);

    // Makes the next `update()` rebuild everything.
    void invalidate() {
        dirty_ = true;
        constraintUpdatesPending = true;
    }
    // Whether some view of the tree may wait for `updateConstraints()` (saves walking the tree).
    bool constraintUpdatesPending = true;
    bool isDirty() const { return dirty_; }
    // Rebuilds when needed, refreshes intrinsic sizes and guide insets; returns whether any solved
    // value may have changed since the last call.
    bool update();

    void activated(const NSLayoutConstraint& constraint);
    void deactivated(const NSLayoutConstraint& constraint);
    void constantChanged(const NSLayoutConstraint& constraint);
    void priorityChanged(const NSLayoutConstraint& constraint);
    void frameChanged(const UIView& view);
    void intrinsicSizeChanged(const UIView& view);

    // Returns whether the view took part in the last build.
    bool knows(const UIView& view) const { return views_.contains(&view); }
    // Returns the solved rectangle of an item, in the root's coordinates.
    CGRect frameOf(const ItemVariables& variables) const;
    Cassowary::Solver& solver() { return solver_; }
    // Adds an extra constraint (a fitting request); returns false, with a report, when it cannot hold.
    bool addExtra(const Cassowary::Constraint& constraint, const std::string& what);

private:
    struct ViewEntry {
        std::vector<Cassowary::Constraint> mask;       // left, top, width, height (root: fewer)
        std::vector<Cassowary::Constraint> intrinsic;  // width <=, width >=, height <=, height >=
    };
    struct GuideEntry {
        std::vector<Cassowary::Constraint> insets;  // left, top, width, height
        UIEdgeInsets applied;
    };

    void rebuild();
    void addFrame(UIView& view, UIView* parent);
    void addIntrinsicIfPlaced(UIView& view, UIView* parent);
    void addStays(UIView& view, UIView* parent);
    void addIntrinsic(const UIView& view, ViewEntry& entry);
    void addGuide(UILayoutGuide& guide, UIView& owner);
    void refreshGuide(UILayoutGuide& guide, GuideEntry& entry);
    bool addUser(const NSLayoutConstraint& constraint);
    bool add(const Cassowary::Constraint& constraint, const std::string& what);
    void setConstant(const Cassowary::Constraint& constraint, double constant);

    UIView& root_;
    Mode mode_;
    Cassowary::Solver solver_;
    bool dirty_ = true;
    bool changed_ = true;
    std::unordered_map<const UIView*, ViewEntry> views_;
    std::unordered_map<const UILayoutGuide*, GuideEntry> guides_;
    std::unordered_map<const NSLayoutConstraint*, Cassowary::Constraint> installed_;
    std::unordered_set<const UIView*> intrinsicPending_;
};

// Returns the insets a guide of `kind` keeps from its view's bounds.
UIEdgeInsets guideInsets(const UIView& view, GuideKind kind);

}  // namespace UIKit::detail
