// GradientView: a UIKit view whose layer is a gradient layer, described by a direction and colour
// stops. The layer follows at once whenever either changes and on every layout pass; a fresh view
// leaves its layer unconfigured until then.
//
// A reference object made with `make`; main-thread only. Stops are sorted by location (a stable sort:
// equal locations keep their order); locations are stored on the layer at 32-bit precision.
//   auto gradient = GradientView::make({0, 0, 320, 200});
//   gradient->setDirection(GradientView::GradientDirection::horizontal());
//   gradient->setColorsLocations({{{UIColor::white(), 0}, {UIColor::black(), 1}}});
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "UIKit/CALayer.h"
#include "UIKit/NSCoder.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIView.h"

namespace VurizUI {

class GradientView : public UIKit::UIView {
    struct Passkey {};

public:
    // Which way the gradient runs, in the layer's unit space (0 to 1 across the bounds).
    class GradientDirection {
    public:
        struct Custom {
            UIKit::CGPoint start;
            UIKit::CGPoint end;
            friend bool operator==(const Custom&, const Custom&) = default;
        };
        struct Vertical {
            friend bool operator==(const Vertical&, const Vertical&) = default;
        };
        struct Horizontal {
            friend bool operator==(const Horizontal&, const Horizontal&) = default;
        };

        // From `start` to `end`.
        static GradientDirection custom(UIKit::CGPoint start, UIKit::CGPoint end) { return {Custom{start, end}}; }
        // From the top edge (0, 0) to the bottom edge (0, 1).
        static GradientDirection vertical() { return {Vertical{}}; }
        // From the left edge (0, 0) to the right edge (1, 0).
        static GradientDirection horizontal() { return {Horizontal{}}; }

        bool isCustom() const { return std::holds_alternative<Custom>(value_); }
        const Custom* asCustom() const { return std::get_if<Custom>(&value_); }
        bool isVertical() const { return std::holds_alternative<Vertical>(value_); }
        bool isHorizontal() const { return std::holds_alternative<Horizontal>(value_); }
        UIKit::CGPoint startPoint() const;
        UIKit::CGPoint endPoint() const;
        friend bool operator==(const GradientDirection&, const GradientDirection&) = default;

    private:
        GradientDirection(std::variant<Custom, Vertical, Horizontal> value) : value_(value) {}  // NOLINT
        std::variant<Custom, Vertical, Horizontal> value_;
    };

    // One colour stop: its colour and its position from 0 to 1 along the gradient's axis.
    struct ColorLocation {
        UIKit::UIColor color;
        UIKit::CGFloat location = 0;
    };

    static std::shared_ptr<GradientView> make(UIKit::CGRect frame = {});
    static std::shared_ptr<GradientView> make(const UIKit::NSCoder& coder);
    explicit GradientView(Passkey, UIKit::CGRect frame = {});
    std::string className() const override { return "GradientView"; }

    const GradientDirection& direction() const { return direction_; }
    virtual void setDirection(GradientDirection direction);
    const std::optional<std::vector<ColorLocation>>& colorsLocations() const { return colorsLocations_; }
    virtual void setColorsLocations(std::optional<std::vector<ColorLocation>> colorsLocations);

    // Returns the view's gradient layer.
    std::shared_ptr<UIKit::CAGradientLayer> gradientLayer() const;
    // Sets the layer's colours, locations and end points from the direction and stops (no stops: no
    // colours and no locations).
    virtual void updateGradient();

protected:
    void layoutSubviews() override;
    std::shared_ptr<UIKit::CALayer> makeLayer() const override;

private:
    GradientDirection direction_ = GradientDirection::vertical();
    std::optional<std::vector<ColorLocation>> colorsLocations_;
};

}  // namespace VurizUI
