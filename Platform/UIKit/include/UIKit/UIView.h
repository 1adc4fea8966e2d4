// UIView: a rectangle in a tree of views, with a frame, a background colour, edge constraints and a
// layout pass.
//
// A reference object (hold it by `std::shared_ptr`, made with `std::make_shared`); main-thread only.
// A view holds its subviews strongly and its superview weakly. Layout is deferred as on the platform:
// `setNeedsLayout()` marks the view and queues one layout pass of its whole tree on the main queue (the
// end of the run-loop turn); `layoutIfNeeded()` runs it at once. The pass calls `layoutSubviews()`
// top-down on each marked view; the base one applies the active constraints that pin a subview's edges
// to its superview's. `performWithoutAnimation` runs a block with view animations turned off.
//   auto root = std::make_shared<UIKit::UIView>(CGRect{0, 0, 320, 200});
//   root->addSubview(child);
//   UIKit::NSLayoutConstraint::activate({child->topAnchor().constraint(root->topAnchor()), ...});
//   root->layoutIfNeeded();   // child's frame follows the constraints
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "CoreGraphics/CGGeometry.h"
#include "UIKit/UIColor.h"

namespace UIKit {

using CoreGraphics::CGFloat;
using CoreGraphics::CGPoint;
using CoreGraphics::CGRect;
using CoreGraphics::CGSize;

class UIView;

// The edges a layout anchor stands for.
enum class NSLayoutAttribute {
    top,       // the top edge
    leading,   // the left edge (left-to-right layouts only)
    trailing,  // the right edge
    bottom,    // the bottom edge
};

class NSLayoutConstraint;

// One edge of a view, from which constraints are made.
class NSLayoutAnchor {
public:
    NSLayoutAnchor(std::weak_ptr<UIView> view, NSLayoutAttribute attribute)
        : view_(std::move(view)), attribute_(attribute) {}
    // Returns an inactive constraint: this edge = `other`'s edge + `constant`.
    NSLayoutConstraint constraint(const NSLayoutAnchor& other, CGFloat constant = 0) const;
    std::shared_ptr<UIView> view() const { return view_.lock(); }
    NSLayoutAttribute attribute() const { return attribute_; }

private:
    std::weak_ptr<UIView> view_;
    NSLayoutAttribute attribute_;
};

// An equality between two edges: first = second + constant. The views are held weakly.
class NSLayoutConstraint {
public:
    NSLayoutConstraint(NSLayoutAnchor first, NSLayoutAnchor second, CGFloat constant)
        : first_(std::move(first)), second_(std::move(second)), constant_(constant) {}
    // Activates every constraint, in one call: each is kept by the first item's superview (the
    // first item itself when it has none) and applied at that view's next layout pass. Only
    // constraints between a view and its superview move frames; others are kept but not applied.
    static void activate(const std::vector<NSLayoutConstraint>& constraints);

    const NSLayoutAnchor& firstAnchor() const { return first_; }
    const NSLayoutAnchor& secondAnchor() const { return second_; }
    CGFloat constant() const { return constant_; }

private:
    NSLayoutAnchor first_;
    NSLayoutAnchor second_;
    CGFloat constant_;
};

class UIView : public std::enable_shared_from_this<UIView> {
public:
    UIView();
    explicit UIView(CGRect frame);
    virtual ~UIView();
    UIView(const UIView&) = delete;
    UIView& operator=(const UIView&) = delete;

    // The frame in the superview's coordinates. A change of size marks the view for layout.
    const CGRect& frame() const { return frame_; }
    void setFrame(const CGRect& frame);
    // Returns the view's own coordinate rectangle: origin zero, the frame's size.
    CGRect bounds() const { return {{0, 0}, frame_.size}; }

    const std::optional<UIColor>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<UIColor> color) { backgroundColor_ = std::move(color); }
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool clips) { clipsToBounds_ = clips; }
    // Whether the frame is left to the autoresizing mask (true) or to constraints (false).
    bool translatesAutoresizingMaskIntoConstraints() const { return translatesMask_; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool translates) { translatesMask_ = translates; }

    // Returns the superview, or null.
    std::shared_ptr<UIView> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<UIView>>& subviews() const { return subviews_; }
    // Adds `view` on top of the subviews, taking it out of its former superview first.
    void addSubview(const std::shared_ptr<UIView>& view);
    // Takes the view out of its superview (and drops the constraints the superview kept for it).
    void removeFromSuperview();

    NSLayoutAnchor topAnchor() { return {weak_from_this(), NSLayoutAttribute::top}; }
    NSLayoutAnchor leadingAnchor() { return {weak_from_this(), NSLayoutAttribute::leading}; }
    NSLayoutAnchor trailingAnchor() { return {weak_from_this(), NSLayoutAttribute::trailing}; }
    NSLayoutAnchor bottomAnchor() { return {weak_from_this(), NSLayoutAttribute::bottom}; }
    // Returns the active constraints this view keeps.
    const std::vector<NSLayoutConstraint>& constraints() const { return constraints_; }

    // Marks the view for layout and queues a layout pass of its tree on the main queue.
    void setNeedsLayout();
    // Returns whether the view waits for a layout pass.
    bool needsLayout() const { return needsLayout_; }
    // Lays out, now, every marked view of the tree below this view (this one included), top-down.
    void layoutIfNeeded();

    // Runs `actions` with view animations disabled (restored afterwards, also when it throws).
    static void performWithoutAnimation(const std::function<void()>& actions);
    // Returns whether view animations are enabled on this thread.
    static bool areAnimationsEnabled();

protected:
    // Positions the subviews; the base applies the constraints between subviews and this view.
    virtual void layoutSubviews();

private:
    friend class NSLayoutConstraint;
    void addConstraint(NSLayoutConstraint constraint);
    void queueLayoutPass();

    CGRect frame_;
    std::optional<UIColor> backgroundColor_;
    bool clipsToBounds_ = false;
    bool translatesMask_ = true;
    bool needsLayout_ = true;  // a new view has never been laid out
    bool layingOut_ = false;
    std::weak_ptr<UIView> superview_;
    std::vector<std::shared_ptr<UIView>> subviews_;
    std::vector<NSLayoutConstraint> constraints_;
    std::shared_ptr<bool> passQueued_;
};

}  // namespace UIKit
