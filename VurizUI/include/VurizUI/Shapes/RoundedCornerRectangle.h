// RoundedCornerRectangle: a rectangle whose four corners may have different radii, drawn with
// continuous (smoothed) corners.
//
// The corners are given either as one radius for a set of corners (the others square) or as four
// radii. Radii larger than half a side are reduced to it, as for any rounded rectangle.
//   RoundedCornerRectangle(RoundedCornerRectangle::CornerInfo::singleRadius(
//       24, UIKit::UIRectCorner::topLeft() | UIKit::UIRectCorner::topRight())).fill(color)
#pragma once

#include <variant>

#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/View.h"
#include "UIKit/UIRectCorner.h"

namespace VurizUI {

class RoundedCornerRectangle final : public DeclarativeUI::ShapeBase<RoundedCornerRectangle> {
public:
    // Which corners are rounded and by how much.
    class CornerInfo {
    public:
        // `radius` on each corner in `corners`, 0 on the others.
        struct SingleRadius {
            DeclarativeUI::CGFloat radius = 0;
            UIKit::UIRectCorner corners;
            friend bool operator==(const SingleRadius&, const SingleRadius&) = default;
        };
        // One radius per corner.
        struct MultipleRadii {
            DeclarativeUI::CGFloat topLeft = 0;
            DeclarativeUI::CGFloat topRight = 0;
            DeclarativeUI::CGFloat bottomLeft = 0;
            DeclarativeUI::CGFloat bottomRight = 0;
            friend bool operator==(const MultipleRadii&, const MultipleRadii&) = default;
        };

        static CornerInfo singleRadius(DeclarativeUI::CGFloat radius, UIKit::UIRectCorner corners) {
            return CornerInfo(SingleRadius{radius, corners});
        }
        static CornerInfo multipleRadii(DeclarativeUI::CGFloat topLeft, DeclarativeUI::CGFloat topRight,
                                        DeclarativeUI::CGFloat bottomLeft, DeclarativeUI::CGFloat bottomRight) {
            return CornerInfo(MultipleRadii{topLeft, topRight, bottomLeft, bottomRight});
        }

        bool isSingleRadius() const { return std::holds_alternative<SingleRadius>(value_); }
        bool isMultipleRadii() const { return std::holds_alternative<MultipleRadii>(value_); }
        const SingleRadius* asSingleRadius() const { return std::get_if<SingleRadius>(&value_); }
        const MultipleRadii* asMultipleRadii() const { return std::get_if<MultipleRadii>(&value_); }
        template <class Visitor>
        decltype(auto) visit(Visitor&& visitor) const {
            return std::visit(std::forward<Visitor>(visitor), value_);
        }
        // Returns the radius of each corner.
        MultipleRadii radii() const;

        friend bool operator==(const CornerInfo&, const CornerInfo&) = default;

    private:
        explicit CornerInfo(std::variant<SingleRadius, MultipleRadii> value) : value_(value) {}
        std::variant<SingleRadius, MultipleRadii> value_;
    };

    explicit RoundedCornerRectangle(CornerInfo cornerInfo) : cornerInfo(cornerInfo) {}

    // Returns the outline in `rect`: continuous corners with the radii of `cornerInfo`.
    DeclarativeUI::CGPath path(const DeclarativeUI::CGRect& rect) const override;

    CornerInfo cornerInfo;
};

namespace UIRectCornerExt {

// Both top corners (raw value 3).
inline constexpr UIKit::UIRectCorner top() { return UIKit::UIRectCorner::topLeft() | UIKit::UIRectCorner::topRight(); }
// Both bottom corners (raw value 12).
inline constexpr UIKit::UIRectCorner bottom() {
    return UIKit::UIRectCorner::bottomLeft() | UIKit::UIRectCorner::bottomRight();
}

}  // namespace UIRectCornerExt

namespace ViewExt {

// Returns `view` clipped to a `RoundedCornerRectangle` with `radius` on `corners` (the others square),
// filled by the default rule (non-zero winding, antialiased).
DeclarativeUI::View cornerRadius(const DeclarativeUI::View& view, DeclarativeUI::CGFloat radius,
                                 UIKit::UIRectCorner corners);

}  // namespace ViewExt

}  // namespace VurizUI
