// UILayoutGuide: a rectangle that takes part in Auto Layout like a view but draws nothing.
//
// A reference object (`std::shared_ptr`). A guide made by the user is added to a view with
// `addLayoutGuide` and placed by constraints alone. A view's safe-area guide and layout-margins guide
// (`safeAreaLayoutGuide()`, `layoutMarginsGuide()`) are made by the view and follow its bounds inset
// by its safe-area insets and by its layout margins. `layoutFrame()` is the guide's rectangle in the
// owning view's coordinates after the last layout pass. Main-thread only.
//   auto guide = std::make_shared<UILayoutGuide>();
//   container->addLayoutGuide(guide);
//   guide->widthAnchor().constraintEqualTo(container->widthAnchor(), 0.5, 0)->setActive(true);
#pragma once

#include <memory>
#include <string>

#include "CoreGraphics/CGGeometry.h"
#include "UIKit/NSLayoutAnchor.h"

namespace UIKit {

namespace detail {
struct GuideLayoutState;
struct AutoLayoutAccess;
}  // namespace detail

class UILayoutGuide : public std::enable_shared_from_this<UILayoutGuide> {
public:
    UILayoutGuide();
    ~UILayoutGuide();
    UILayoutGuide(const UILayoutGuide&) = delete;
    UILayoutGuide& operator=(const UILayoutGuide&) = delete;

    // Returns the view the guide belongs to, or null before it is added to one.
    std::shared_ptr<UIView> owningView() const;
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }

    // Returns the guide's rectangle in the owning view's coordinates, as the last layout left it.
    CoreGraphics::CGRect layoutFrame() const;

    NSLayoutXAxisAnchor leftAnchor() { return {weak_from_this(), NSLayoutAttribute::left}; }
    NSLayoutXAxisAnchor rightAnchor() { return {weak_from_this(), NSLayoutAttribute::right}; }
    NSLayoutXAxisAnchor leadingAnchor() { return {weak_from_this(), NSLayoutAttribute::leading}; }
    NSLayoutXAxisAnchor trailingAnchor() { return {weak_from_this(), NSLayoutAttribute::trailing}; }
    NSLayoutXAxisAnchor centerXAnchor() { return {weak_from_this(), NSLayoutAttribute::centerX}; }
    NSLayoutYAxisAnchor topAnchor() { return {weak_from_this(), NSLayoutAttribute::top}; }
    NSLayoutYAxisAnchor bottomAnchor() { return {weak_from_this(), NSLayoutAttribute::bottom}; }
    NSLayoutYAxisAnchor centerYAnchor() { return {weak_from_this(), NSLayoutAttribute::centerY}; }
    NSLayoutDimension widthAnchor() { return {weak_from_this(), NSLayoutAttribute::width}; }
    NSLayoutDimension heightAnchor() { return {weak_from_this(), NSLayoutAttribute::height}; }

private:
    friend struct detail::AutoLayoutAccess;
    std::string identifier_;
    std::unique_ptr<detail::GuideLayoutState> state_;
};

}  // namespace UIKit
