// UIStackView: a view that lines up its arranged subviews along an axis with Auto Layout.
//
// A reference object (a UIView); main-thread only. The stack keeps a list of arranged subviews (each
// also a subview; adding one adds it as a subview, and a subview that leaves the stack leaves the
// list) and lays them out through constraints it holds and remakes after every change of the list,
// of a setting or of an arranged view's hidden flag:
// - along the axis, the first visible view starts at the stack's leading (top) edge, the last one
//   ends at its trailing (bottom) edge and each follows the one before by `spacing` (or the custom
//   spacing after that view). Hidden arranged views collapse: they take no room and no spacing.
//   `distribution` shares the length: `fill` (the view that hugs least stretches, ties going to
//   the later view; the one that resists compression least shrinks), `fillEqually`,
//   `fillProportionally` (in proportion to the intrinsic lengths read when the constraints are
//   made), `equalSpacing` (equal gaps, at least `spacing`) and `equalCentering` (equal distances
//   between centres, gaps at least `spacing`);
// - across the axis, `alignment` places each view: `fill` spans the stack, `leading`/`top`,
//   `center`, `trailing`/`bottom` (and the baselines, which are top and bottom here) keep the view
//   at its own size inside the stack, and the stack is then as wide as its widest view.
// With `layoutMarginsRelativeArrangement` the views line up inside the layout margins.
// Arranged views stop translating their autoresizing masks. The stack's constraints carry
// identifiers starting with "UISV-" (as the platform's) so tests and descriptions can tell them apart.
//   auto stack = UIKit::UIStackView::withArrangedSubviews({title, body});
//   stack->setAxis(UIKit::UILayoutConstraintAxis::vertical);
//   stack->setSpacing(12);
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "UIKit/UIView.h"

namespace UIKit {

enum class UIStackViewDistribution {
    fill = 0,
    fillEqually = 1,
    fillProportionally = 2,
    equalSpacing = 3,
    equalCentering = 4,
};

enum class UIStackViewAlignment {
    fill = 0,
    leading = 1,
    top = 1,
    firstBaseline = 2,
    center = 3,
    trailing = 4,
    bottom = 4,
    lastBaseline = 5,
};

class UIStackView : public UIView {
public:
    // Marks spacing after a view as not customised (the stack's `spacing` applies).
    static constexpr CGFloat spacingUseDefault = -1.0e9;

    UIStackView();
    explicit UIStackView(CGRect frame);
    ~UIStackView() override;
    // Makes a stack of `views`, in order.
    static std::shared_ptr<UIStackView> withArrangedSubviews(const std::vector<std::shared_ptr<UIView>>& views);
    std::string className() const override { return "UIStackView"; }

    const std::vector<std::shared_ptr<UIView>>& arrangedSubviews() const { return arranged_; }
    // Appends `view` to the arranged views (and adds it as a subview on top when it is not one yet).
    // A view already arranged moves to the end.
    void addArrangedSubview(const std::shared_ptr<UIView>& view);
    // Inserts `view` among the arranged views at `index` (clamped).
    void insertArrangedSubview(const std::shared_ptr<UIView>& view, std::size_t index);
    // Takes `view` out of the arranged views; it stays a subview (as on the platform).
    void removeArrangedSubview(const UIView& view);

    UILayoutConstraintAxis axis() const { return axis_; }
    void setAxis(UILayoutConstraintAxis axis);
    UIStackViewDistribution distribution() const { return distribution_; }
    void setDistribution(UIStackViewDistribution distribution);
    UIStackViewAlignment alignment() const { return alignment_; }
    void setAlignment(UIStackViewAlignment alignment);
    // The space between adjacent visible views (0 by default); the least space for equal spacing.
    CGFloat spacing() const { return spacing_; }
    void setSpacing(CGFloat spacing);
    // The space after `view` instead of `spacing` (`spacingUseDefault` removes it). Only for an
    // arranged view; dropped when the view leaves the stack.
    void setCustomSpacing(CGFloat spacing, const UIView& after);
    // Returns the custom space after `view`, or `spacingUseDefault`.
    CGFloat customSpacing(const UIView& after) const;
    bool isLayoutMarginsRelativeArrangement() const { return marginsRelative_; }
    void setLayoutMarginsRelativeArrangement(bool relative);

    // Returns the constraints the stack made for its arrangement, in the order it made them.
    const std::vector<std::shared_ptr<NSLayoutConstraint>>& arrangementConstraints() const { return made_; }

protected:
    void didAddSubview(UIView& subview) override;
    void willRemoveSubview(UIView& subview) override;
    void didChangeHiddenOfSubview(UIView& subview) override;
    void describeState(std::string& out) const override;

private:
    // Drops the stack's constraints and makes them again from the current settings.
    void rearrange();
    std::vector<std::shared_ptr<UIView>> visibleArranged() const;
    CGFloat spacingAfter(const UIView& view) const;

    std::vector<std::shared_ptr<UIView>> arranged_;
    std::vector<std::pair<std::weak_ptr<UIView>, CGFloat>> customSpacing_;
    std::vector<std::shared_ptr<NSLayoutConstraint>> made_;
    std::vector<std::shared_ptr<UILayoutGuide>> spacers_;
    UILayoutConstraintAxis axis_ = UILayoutConstraintAxis::horizontal;
    UIStackViewDistribution distribution_ = UIStackViewDistribution::fill;
    UIStackViewAlignment alignment_ = UIStackViewAlignment::fill;
    CGFloat spacing_ = 0;
    bool marginsRelative_ = false;
    bool rearranging_ = false;
};

}  // namespace UIKit
