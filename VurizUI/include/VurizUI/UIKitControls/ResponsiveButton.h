// ResponsiveButton: a button that answers a press: while held, its background lightens a quarter of
// the way to white and it shrinks a little, both eased out over 0.2 s; released, both go back. A
// disabled button fades to `disabledAlpha()`.
//
// The resting background is `defaultBackgroundColor`: every `setBackgroundColor` call on the button
// sets it (also while pressed: that colour becomes the resting one), and a nib-made button takes it
// from the nib in `awakeFromNib`. The pressed look changes the drawn colour only. Setting the
// background through a plain `UIView&` bypasses this; style the button through its own type.
// Main-thread only.
//   auto button = VurizUI::ResponsiveButton::make();
//   button->setBackgroundColor(brand);
//   button->setDisabledAlpha(0.5);
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "UIKit/NSCoder.h"
#include "UIKit/UIButton.h"

namespace VurizUI {

// A view that shrinks while highlighted: by how much, over how long, and the change itself.
class ScaleableHighlightProtocol {
public:
    virtual ~ScaleableHighlightProtocol() = default;
    // The uniform scale while highlighted.
    virtual double highlightScaleFactor() const = 0;
    // How long the change to and from the highlighted scale takes, in seconds.
    virtual double highlightAnimationDuration() const = 0;
    // Animates to the highlighted scale, or back to identity.
    virtual void applyHighlightScale(bool highlighted) = 0;

protected:
    ScaleableHighlightProtocol() = default;
    ScaleableHighlightProtocol(const ScaleableHighlightProtocol&) = default;
    ScaleableHighlightProtocol& operator=(const ScaleableHighlightProtocol&) = default;
};

class ResponsiveButton : public UIKit::UIButton, public ScaleableHighlightProtocol {
public:
    // How far the pressed colour goes towards white, and how long the pressed look takes to change.
    static constexpr double highlightWhiteFraction = 0.25;
    static constexpr double highlightDuration = 0.2;

    explicit ResponsiveButton(UIKit::CGRect frame = {});
    explicit ResponsiveButton(const UIKit::NSCoder& coder);
    static std::shared_ptr<ResponsiveButton> make(UIKit::CGRect frame = {}) {
        return std::make_shared<ResponsiveButton>(frame);
    }
    std::string className() const override { return "ResponsiveButton"; }

    // The resting background colour (none at first).
    std::optional<UIKit::UIColor> defaultBackgroundColor;

    double highlightScaleFactor() const override { return highlightScaleFactor_; }
    virtual void setHighlightScaleFactor(double factor) { highlightScaleFactor_ = factor; }
    virtual double disabledAlpha() const { return disabledAlpha_; }
    // Sets the disabled alpha and applies the enabled state again (a disabled button fades at once).
    virtual void setDisabledAlpha(double alpha);

    void setEnabled(bool enabled) override;
    void setHighlighted(bool highlighted) override;
    // Sets the background and makes it the resting colour.
    void setBackgroundColor(std::optional<UIKit::UIColor> color);
    void awakeFromNib() override;

    double highlightAnimationDuration() const override { return highlightDuration; }
    void applyHighlightScale(bool highlighted) override;

private:
    double highlightScaleFactor_ = 0.96;
    double disabledAlpha_ = 0.2;
};

}  // namespace VurizUI
