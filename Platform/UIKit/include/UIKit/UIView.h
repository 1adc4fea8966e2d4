// UIView: a rectangle in a tree of views, with a frame, a background colour, edge constraints and a
// layout pass.
//
// A reference object (hold it by `std::shared_ptr`, made with `std::make_shared`); main-thread only.
// A view holds its subviews strongly and its superview weakly. Layout is deferred as on the platform:
// `setNeedsLayout()` marks the view and queues one layout pass of its whole tree on the main queue (the
// end of the run-loop turn); `layoutIfNeeded()` runs it at once. The pass calls `layoutSubviews()`
// top-down on each marked view; the base one gives each subview that does not translate its
// autoresizing mask the frame the tree's Auto Layout engine solved (see NSLayoutConstraint.h).
// `performWithoutAnimation` runs a block with view animations turned off.
//   auto root = std::make_shared<UIKit::UIView>(CGRect{0, 0, 320, 200});
//   root->addSubview(child);
//   child->setTranslatesAutoresizingMaskIntoConstraints(false);
//   UIKit::NSLayoutConstraint::activate({child->topAnchor().constraint(root->topAnchor()), ...});
//   root->layoutIfNeeded();   // child's frame follows the constraints
//
// Every view owns a `CALayer` (see CALayer.h) that holds its drawn state: background colour, alpha,
// hidden flag, clipping and transform are the layer's, and the subviews' layers are its sublayers.
// The transform acts around the centre of the frame; the frame itself is kept untransformed.
// Animatable setters (frame, center, alpha, background colour, transform) inside a `UIView::animate`
// block are animated (see UIViewAnimation.h). Hit testing skips hidden views, views with an alpha
// below 0.01 and views with user interaction off, and asks `pointInside` (both overridable).
// `debugDescription()` names the class, the frame and the state that differs from the defaults.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CoreGraphics/CGAffineTransform.h"
#include "CoreGraphics/CGGeometry.h"
#include "UIKit/CALayer.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIEdgeInsets.h"
#include "UIKit/UITraitCollection.h"
#include "UIKit/UIViewAnimation.h"

namespace UIKit {

class UILayoutGuide;

using CoreGraphics::CGFloat;
using CoreGraphics::CGPoint;
using CoreGraphics::CGRect;
using CoreGraphics::CGSize;

class UIGestureRecognizer;

namespace detail {
struct ViewLayoutState;
struct AutoLayoutAccess;
}  // namespace detail

class UIViewController;
class UIWindow;

// How a view that translates its autoresizing mask follows a change of its superview's size: the
// parts of its frame that are flexible take the change (raw values as on the platform).
struct UIViewAutoresizing {
    unsigned rawValue = 0;

    static constexpr UIViewAutoresizing none() { return {0}; }
    static constexpr UIViewAutoresizing flexibleLeftMargin() { return {1}; }
    static constexpr UIViewAutoresizing flexibleWidth() { return {2}; }
    static constexpr UIViewAutoresizing flexibleRightMargin() { return {4}; }
    static constexpr UIViewAutoresizing flexibleTopMargin() { return {8}; }
    static constexpr UIViewAutoresizing flexibleHeight() { return {16}; }
    static constexpr UIViewAutoresizing flexibleBottomMargin() { return {32}; }

    constexpr bool contains(UIViewAutoresizing other) const {
        return other.rawValue != 0 && (rawValue & other.rawValue) == other.rawValue;
    }
    constexpr UIViewAutoresizing operator|(UIViewAutoresizing other) const { return {rawValue | other.rawValue}; }
    friend constexpr bool operator==(const UIViewAutoresizing&, const UIViewAutoresizing&) = default;
};

// The direction a view arranges its own content in. Raw values as the platform numbers them.
enum class UIUserInterfaceLayoutDirection {
    leftToRight = 0,  // leading is the left edge
    rightToLeft = 1,  // leading is the right edge
};

// What a view's content means, which decides whether it follows a right-to-left layout. Raw values
// as the platform numbers them.
enum class UISemanticContentAttribute {
    unspecified = 0,       // ordinary content: follows the layout direction of the view's traits
    playback = 1,          // playback controls (play, rewind): always left to right
    spatial = 2,           // directional controls (a map's pad, text alignment): always left to right
    forceLeftToRight = 3,  // always left to right
    forceRightToLeft = 4,  // always right to left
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

    const std::optional<UIColor>& backgroundColor() const { return layer()->backgroundColor(); }
    void setBackgroundColor(std::optional<UIColor> color);
    bool clipsToBounds() const { return layer()->masksToBounds(); }
    void setClipsToBounds(bool clips) { layer()->setMasksToBounds(clips); }
    // Whether the frame is left to the autoresizing mask (true) or to constraints (false).
    bool translatesAutoresizingMaskIntoConstraints() const { return translatesMask_; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool translates);
    // How the frame follows a change of the superview's size while the view translates its mask
    // (none by default: the frame stays). With several flexible parts on an axis, the change is
    // shared in proportion to their current lengths (equally when they are all zero).
    UIViewAutoresizing autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(UIViewAutoresizing mask) { autoresizingMask_ = mask; }
    // Whether subviews are resized by their masks when this view's size changes (true by default).
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool autoresizes) { autoresizesSubviews_ = autoresizes; }

    // Returns the view's layer, made by `makeLayer()` on first use.
    const std::shared_ptr<CALayer>& layer() const;
    // The centre of the frame, in the superview's coordinates; setting it moves the frame.
    CGPoint center() const { return {frame_.midX(), frame_.midY()}; }
    void setCenter(CGPoint center);
    double alpha() const { return layer()->opacity(); }
    void setAlpha(double alpha);
    bool isHidden() const { return layer()->isHidden(); }
    // Hides or shows the view (a stack view collapses a hidden arranged view).
    void setHidden(bool hidden);
    // The transform, applied around the centre of the frame.
    const CoreGraphics::CGAffineTransform& transform() const { return layer()->affineTransform(); }
    void setTransform(const CoreGraphics::CGAffineTransform& transform);
    // The view's own tint colour, if set.
    const std::optional<UIColor>& ownTintColor() const { return tintColor_; }
    // Returns the tint colour: the view's own, else the nearest superview's, else the system blue.
    UIColor tintColor() const;
    void setTintColor(std::optional<UIColor> color) { tintColor_ = std::move(color); }
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(std::string identifier) { accessibilityIdentifier_ = std::move(identifier); }
    // The element's current value (a state, a level), none when it has none.
    const std::optional<std::string>& accessibilityValue() const { return accessibilityValue_; }
    void setAccessibilityValue(std::optional<std::string> value) { accessibilityValue_ = std::move(value); }
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }
    // Whether assistive technologies see this view as one element (false by default).
    bool isAccessibilityElement() const { return accessibilityElement_; }
    void setAccessibilityElement(bool element) { accessibilityElement_ = element; }

    // Inserts `view` among the subviews at `index` (clamped), taking it out of its former superview.
    void insertSubview(const std::shared_ptr<UIView>& view, std::size_t index);
    // Inserts `view` just above / below `sibling` (on top / at the bottom when it is no subview).
    void insertSubviewAbove(const std::shared_ptr<UIView>& view, const UIView& sibling);
    void insertSubviewBelow(const std::shared_ptr<UIView>& view, const UIView& sibling);
    void bringSubviewToFront(const UIView& view);
    void sendSubviewToBack(const UIView& view);
    // Returns whether this view is `view` or lies inside it.
    bool isDescendant(const UIView& view) const;
    // Returns the first view of the subtree (this one included) with the tag, or null.
    std::shared_ptr<UIView> viewWithTag(int tag);

    // Converts a point between this view's coordinates and `other`'s (the root's when null); both
    // must be in one tree.
    CGPoint convert(CGPoint point, const UIView* to) const;
    CGPoint convertFrom(CGPoint point, const UIView* from) const;
    CGRect convert(const CGRect& rect, const UIView* to) const;
    // Returns whether the point (own coordinates) is inside the view: inside the bounds by default.
    virtual bool pointInside(CGPoint point) const;
    // Returns the deepest visible, interactive view under the point (own coordinates), or null.
    virtual std::shared_ptr<UIView> hitTest(CGPoint point);

    // Returns the size the view would like within `size`; the base returns its current size.
    virtual CGSize sizeThatFits(CGSize size) const;
    // Resizes the view to `sizeThatFits` of its current size, keeping its origin.
    void sizeToFit();

    // Gesture recognizers attached to the view, in the order they were added.
    const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const { return gestureRecognizers_; }
    void addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
    void removeGestureRecognizer(const UIGestureRecognizer& recognizer);

    // Returns the class name descriptions show ("UIView", "UILabel", ...).
    virtual std::string className() const { return "UIView"; }
    // Returns "<Class: address; frame = (x y; w h); state...; layer = <CALayer: address>>".
    std::string debugDescription() const;
    // Returns this view's description and its subtree's, one line each, indented by depth.
    std::string recursiveDescription() const;

    // Animates the changes `animations` makes (see UIViewAnimation.h). A zero duration, or animations
    // turned off, applies them without animating; the completion then runs at the next turn.
    static void animate(double duration, const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = {});
    static void animate(double duration, double delay, UIViewAnimationOptions options,
                        const std::function<void()>& animations, std::function<void(bool finished)> completion = {});
    static void animate(double duration, double delay, double dampingRatio, double initialVelocity,
                        UIViewAnimationOptions options, const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = {});
    // Runs `animations` as a transition of `view`'s whole content (a cross-dissolve, a flip, ... as
    // the options say): records a CATransition under "transition" on its layer.
    static void transition(const std::shared_ptr<UIView>& view, double duration, UIViewAnimationOptions options,
                           const std::function<void()>& animations, std::function<void(bool finished)> completion = {});
    // Replaces `from` by `to` in `from`'s superview as a transition.
    static void transition(const std::shared_ptr<UIView>& from, const std::shared_ptr<UIView>& to, double duration,
                           UIViewAnimationOptions options, std::function<void(bool finished)> completion = {});
    // Returns the view animations this thread has made since the last clear, oldest first.
    static const std::vector<UIViewAnimationRecord>& recordedAnimations();
    static void clearRecordedAnimations();

    // Returns the superview, or null.
    std::shared_ptr<UIView> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<UIView>>& subviews() const { return subviews_; }
    // Adds `view` on top of the subviews, taking it out of its former superview first.
    void addSubview(const std::shared_ptr<UIView>& view);
    // Takes the view out of its superview (and drops the constraints the superview kept for it).
    void removeFromSuperview();

    // ---- Auto Layout (UIViewAutoLayout.cpp) ----
    NSLayoutXAxisAnchor leftAnchor() { return {weak_from_this(), NSLayoutAttribute::left}; }
    NSLayoutXAxisAnchor rightAnchor() { return {weak_from_this(), NSLayoutAttribute::right}; }
    NSLayoutXAxisAnchor leadingAnchor() { return {weak_from_this(), NSLayoutAttribute::leading}; }
    NSLayoutXAxisAnchor trailingAnchor() { return {weak_from_this(), NSLayoutAttribute::trailing}; }
    NSLayoutXAxisAnchor centerXAnchor() { return {weak_from_this(), NSLayoutAttribute::centerX}; }
    NSLayoutYAxisAnchor topAnchor() { return {weak_from_this(), NSLayoutAttribute::top}; }
    NSLayoutYAxisAnchor bottomAnchor() { return {weak_from_this(), NSLayoutAttribute::bottom}; }
    NSLayoutYAxisAnchor centerYAnchor() { return {weak_from_this(), NSLayoutAttribute::centerY}; }
    NSLayoutYAxisAnchor firstBaselineAnchor() { return {weak_from_this(), NSLayoutAttribute::firstBaseline}; }
    NSLayoutYAxisAnchor lastBaselineAnchor() { return {weak_from_this(), NSLayoutAttribute::lastBaseline}; }
    NSLayoutDimension widthAnchor() { return {weak_from_this(), NSLayoutAttribute::width}; }
    NSLayoutDimension heightAnchor() { return {weak_from_this(), NSLayoutAttribute::height}; }

    // Returns the active constraints this view holds, in the order they were installed.
    const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints() const;
    // Installs a constraint on this view (which must be a common ancestor of its items) and activates it.
    void addConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint);
    void addConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);
    // Deactivates a constraint this view holds (others are left alone).
    void removeConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint);
    void removeConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);

    // The value of an intrinsic dimension a view does not have.
    static constexpr CGFloat noIntrinsicMetric = -1;
    // Returns the size the content wants (noIntrinsicMetric for a free dimension); the base has none.
    // Asked again at the next layout after `invalidateIntrinsicContentSize()`.
    virtual CGSize intrinsicContentSize() const { return {noIntrinsicMetric, noIntrinsicMetric}; }
    void invalidateIntrinsicContentSize();
    // How strongly the view resists growing beyond (hugging, 250 by default) or shrinking below
    // (compression resistance, 750 by default) its intrinsic size on an axis.
    UILayoutPriority contentHuggingPriority(UILayoutConstraintAxis axis) const;
    void setContentHuggingPriority(UILayoutPriority priority, UILayoutConstraintAxis axis);
    UILayoutPriority contentCompressionResistancePriority(UILayoutConstraintAxis axis) const;
    void setContentCompressionResistancePriority(UILayoutPriority priority, UILayoutConstraintAxis axis);

    // Target sizes for `systemLayoutSizeFitting`: as small as possible, and as large as possible.
    static constexpr CGSize layoutFittingCompressedSize{0, 0};
    static constexpr CGSize layoutFittingExpandedSize{1.0e6, 1.0e6};
    // Returns the size the view's own constraints and its subtree's give it when its width and height
    // are pulled toward `targetSize` at the given priorities (required fixes that dimension). The
    // view's frame and its autoresizing constraints play no part; nothing is laid out.
    CGSize systemLayoutSizeFitting(CGSize targetSize);
    CGSize systemLayoutSizeFitting(CGSize targetSize, UILayoutPriority horizontalFittingPriority,
                                   UILayoutPriority verticalFittingPriority);

    // Returns the insets of the area no bar or rounded corner covers: the insets given to this view by
    // its window or controller, or else the part of its superview's safe area that overlaps it; plus,
    // for a controller's view, the controller's `additionalSafeAreaInsets` (which so reach the views
    // and child controllers inside). Controllers whose view's insets changed hear
    // `viewSafeAreaInsetsDidChange` (at the change, or at the next layout pass for a moved frame).
    UIEdgeInsets safeAreaInsets() const;
    // Sets the insets the window or view controller holding this view gives it (none by default).
    void setContainerSafeAreaInsets(UIEdgeInsets insets);
    // Returns the guide that follows the bounds inset by `safeAreaInsets()`.
    std::shared_ptr<UILayoutGuide> safeAreaLayoutGuide();
    // The margins for content in effect, 8 points on each side by default; measured from the safe
    // area. A view that preserves its superview's margins takes on each side the larger of its own
    // margin and the part of the superview's margin that reaches into it (read anew from the frames
    // each time, so each layout pass follows moved frames and changed margins).
    UIEdgeInsets layoutMargins() const;
    void setLayoutMargins(UIEdgeInsets margins);
    // Whether the view takes on its superview's margins where they overlap it (off by default).
    bool preservesSuperviewLayoutMargins() const;
    void setPreservesSuperviewLayoutMargins(bool preserves);
    // Returns the guide that follows the bounds inset by the safe area and the layout margins.
    std::shared_ptr<UILayoutGuide> layoutMarginsGuide();
    // Returns the height of the keyboard over this view: the height the window or controller gave
    // it, or else the part of its superview's keyboard that reaches into it (0 without a keyboard).
    CGFloat keyboardHeight() const;
    // Sets the height of the keyboard over this view's bottom edge (what the window holding the view
    // sets while the keyboard shows; 0 when it hides).
    void setContainerKeyboardHeight(CGFloat height);
    // Returns the guide that spans the view's width along its bottom edge as tall as the keyboard,
    // or as the bottom safe-area inset when that is taller (so with no keyboard it sits on the safe area).
    std::shared_ptr<UILayoutGuide> keyboardLayoutGuide();
    // Adds a guide to this view (taking it from any other view), or removes it with its constraints.
    void addLayoutGuide(const std::shared_ptr<UILayoutGuide>& guide);
    void removeLayoutGuide(const std::shared_ptr<UILayoutGuide>& guide);
    const std::vector<std::shared_ptr<UILayoutGuide>>& layoutGuides() const;

    // Marks the view so that `updateConstraints()` runs before the next layout pass.
    void setNeedsUpdateConstraints();
    bool needsUpdateConstraints() const;
    // Runs `updateConstraints()` now on every marked view of this subtree, deepest first.
    void updateConstraintsIfNeeded();

    // Marks the view for layout and queues a layout pass of its tree on the main queue.
    void setNeedsLayout();
    // Returns whether the view waits for a layout pass.
    bool needsLayout() const { return needsLayout_; }
    // Lays out, now, every marked view of the tree below this view (this one included), top-down;
    // first, as a layer does, the marked ancestors from the outermost one of an unbroken chain of
    // marked superviews down.
    void layoutIfNeeded();

    // Returns the duration of the animation block running on this thread, or 0 outside one (and
    // inside `performWithoutAnimation`).
    static double inheritedAnimationDuration();

    // Returns the window at the root of the view's tree, or null when the tree has no window.
    std::shared_ptr<UIWindow> window() const;
    // Returns the controller whose view this is, or null.
    std::shared_ptr<UIViewController> owningViewController() const { return owningController_.lock(); }

    // The interface style this view and its subtree use whatever they inherit (unspecified:
    // inherit). Setting it tells the views and controllers whose traits change.
    UIUserInterfaceStyle overrideUserInterfaceStyle() const { return overrideStyle_; }
    void setOverrideUserInterfaceStyle(UIUserInterfaceStyle style);
    // Returns the traits the view resolves colours in: its own override, its controller's, else
    // those of its superview, its window or the main screen.
    virtual UITraitCollection traitCollection() const;
    // Traits this view and its subtree take whatever they inherit: each specified trait replaces the
    // inherited one (none by default). Setting them lays the tree out again, so that a new layout
    // direction moves leading and trailing content.
    const UITraitCollection& traitOverrides() const { return traitOverrides_; }
    void setTraitOverrides(const UITraitCollection& overrides);

    // What the view's content means for right-to-left layouts (unspecified by default). It is not
    // inherited: it decides only how this view arranges its own content. Setting it lays the tree
    // out again.
    UISemanticContentAttribute semanticContentAttribute() const { return semanticContent_; }
    void setSemanticContentAttribute(UISemanticContentAttribute attribute);
    // Returns the direction the view arranges its immediate content in: its semantic content
    // attribute's, or else its traits' layout direction (left to right when unspecified).
    UIUserInterfaceLayoutDirection effectiveUserInterfaceLayoutDirection() const;
    // Returns the direction content with `attribute` takes in an environment laid out `direction`.
    static UIUserInterfaceLayoutDirection userInterfaceLayoutDirection(UISemanticContentAttribute attribute,
                                                                       UITraitEnvironmentLayoutDirection direction);

    // Called when the traits of a view in a window changed; `previous` is what they were. The
    // traits a view first sees in a window are not a change.
    virtual void traitCollectionDidChange(const std::optional<UITraitCollection>& previous);
    // Compares the traits of this view's tree (and of the controllers owning its views) with what
    // each last saw and calls `traitCollectionDidChange` where they differ, parents first.
    void updateTraitsIfNeeded();

    // Called on each top-level object of a nib once every outlet of the nib is connected.
    virtual void awakeFromNib() {}
    // Called on every view of a subtree whose window changed (it joined or left a window's tree).
    virtual void didMoveToWindow() {}

    // Runs `actions` with view animations disabled (restored afterwards, also when it throws).
    static void performWithoutAnimation(const std::function<void()>& actions);
    // Returns whether view animations are enabled on this thread.
    static bool areAnimationsEnabled();

protected:
    // Positions the subviews; the base gives every subview that does not translate its autoresizing
    // mask the frame the layout engine solved.
    virtual void layoutSubviews();
    // Updates the constraints this view manages; called before layout once the view is marked.
    virtual void updateConstraints() {}
    // Makes the view's layer; a view class that draws with another layer class overrides it.
    virtual std::shared_ptr<CALayer> makeLayer() const { return std::make_shared<CALayer>(); }
    // Appends "; name = value" parts of this class's key state to a debug description.
    virtual void describeState(std::string& out) const;
    // Called after `subview` joined this view's subviews, and before one leaves them (a subview
    // only moving among them is neither).
    virtual void didAddSubview(UIView& /*subview*/) {}
    virtual void willRemoveSubview(UIView& /*subview*/) {}
    // Called when a subview was hidden or shown.
    virtual void didChangeHiddenOfSubview(UIView& /*subview*/) {}

private:
    friend class NSLayoutConstraint;
    friend class UILayoutGuide;
    friend struct detail::AutoLayoutAccess;
    friend class UIViewController;
    void queueLayoutPass();
    // Resizes the subviews that translate their masks after this view went from `oldSize`.
    void resizeSubviews(CGSize oldSize);
    // Calls `didMoveToWindow` on this view and its subtree.
    void notifyWindowChange();
    // Tells the controllers of this subtree whose view's safe area changed since they last heard.
    void notifySafeAreaChanges();
    // Takes the view out of its superview; tells the subtree when it left a window (`notifyWindow`).
    void detachFromSuperview(bool notifyWindow);
    // Hooks into the layout engine (UIViewAutoLayout.cpp).
    detail::ViewLayoutState& layoutState() const;
    void constraintLayoutFrameDidChange();
    void constraintLayoutDidAddSubview(const std::shared_ptr<UIView>& view);
    void constraintLayoutWillRemoveFromSuperview();
    void prepareConstraintLayout();
    void applyConstraintLayout();

    CGRect frame_;
    mutable std::shared_ptr<CALayer> layer_;
    std::optional<UIColor> tintColor_;
    bool userInteractionEnabled_ = true;
    int tag_ = 0;
    std::string accessibilityIdentifier_;
    std::string accessibilityLabel_;
    std::optional<std::string> accessibilityValue_;
    bool accessibilityElement_ = false;
    UIViewAutoresizing autoresizingMask_;
    bool autoresizesSubviews_ = true;
    bool reordering_ = false;  // a subview moves among the subviews: no add or remove hooks
    std::vector<std::shared_ptr<UIGestureRecognizer>> gestureRecognizers_;
    bool translatesMask_ = true;
    bool needsLayout_ = true;  // a new view has never been laid out
    bool layingOut_ = false;
    std::weak_ptr<UIView> superview_;
    std::vector<std::shared_ptr<UIView>> subviews_;
    std::shared_ptr<bool> passQueued_;
    mutable std::unique_ptr<detail::ViewLayoutState> layout_;
    std::weak_ptr<UIViewController> owningController_;
    UIUserInterfaceStyle overrideStyle_ = UIUserInterfaceStyle::unspecified;
    UITraitCollection traitOverrides_;
    UISemanticContentAttribute semanticContent_ = UISemanticContentAttribute::unspecified;
    std::optional<UITraitCollection> seenTraits_;
    // Lays the tree out again after the layout direction of this view's content may have changed.
    void layoutDirectionMayHaveChanged();
};

}  // namespace UIKit
