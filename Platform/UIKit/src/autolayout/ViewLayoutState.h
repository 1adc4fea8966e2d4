// What Auto Layout keeps per view and per layout guide, and the one door to it from the engine.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "UIKit/CassowaryConstraint.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIEdgeInsets.h"
#include "UIKit/UILayoutGuide.h"
#include "UIKit/UIView.h"

namespace UIKit::detail {

class LayoutEngine;

// The four unknowns of an item, in the coordinates of its view tree's root.
struct ItemVariables {
    Cassowary::Variable left{"left"};
    Cassowary::Variable top{"top"};
    Cassowary::Variable width{"width"};
    Cassowary::Variable height{"height"};
};

// What places a guide.
enum class GuideKind {
    user,           // constraints alone
    safeArea,       // the owning view's bounds inset by its safe-area insets
    layoutMargins,  // the owning view's bounds inset by its safe area and layout margins
    keyboard,       // the strip along the owning view's bottom the keyboard (or the safe area) covers
};

struct GuideLayoutState {
    std::weak_ptr<UIView> owningView;
    GuideKind kind = GuideKind::user;
    ItemVariables variables;
};

struct ViewLayoutState {
    ViewLayoutState();
    ~ViewLayoutState();

    ItemVariables variables;
    std::vector<std::shared_ptr<NSLayoutConstraint>> constraints;
    std::vector<std::shared_ptr<UILayoutGuide>> guides;
    std::shared_ptr<UILayoutGuide> safeAreaGuide;
    std::shared_ptr<UILayoutGuide> marginsGuide;
    std::shared_ptr<UILayoutGuide> keyboardGuide;
    std::optional<CGFloat> containerKeyboardHeight;
    std::optional<UIEdgeInsets> containerSafeAreaInsets;
    UIEdgeInsets layoutMargins{8, 8, 8, 8};
    bool preservesSuperviewLayoutMargins = false;
    std::array<UILayoutPriority, 2> hugging{UILayoutPriority::defaultLow(), UILayoutPriority::defaultLow()};
    std::array<UILayoutPriority, 2> compression{UILayoutPriority::defaultHigh(), UILayoutPriority::defaultHigh()};
    bool needsUpdateConstraints = false;
    // The engine of the view tree this view is the root of (only roots have one).
    std::unique_ptr<LayoutEngine> engine;
};

// Reaches the private layout parts of views and guides.
struct AutoLayoutAccess {
    static ViewLayoutState& state(const UIView& view) { return view.layoutState(); }
    // Returns the state when the view has made one, else null (so that reading makes none).
    static ViewLayoutState* existingState(const UIView& view) { return view.layout_.get(); }
    static GuideLayoutState& state(const UILayoutGuide& guide) { return *guide.state_; }
    static bool translates(const UIView& view) { return view.translatesMask_; }
    static void markNeedsLayout(UIView& view) { view.setNeedsLayout(); }
    static void updateConstraints(UIView& view) { view.updateConstraints(); }
};

// Returns the top of the view's tree.
UIView& rootOf(UIView& view);
// Returns the engine of the view's tree, or null when the tree has none.
LayoutEngine* engineOf(UIView& view);
// Returns the engine of the view's tree, making one when the tree has none.
LayoutEngine& ensureEngine(UIView& view);
// Brings the tree's engine up to date and marks for layout the views whose subviews moved.
void refreshEngine(UIView& root, LayoutEngine& engine);

}  // namespace UIKit::detail
