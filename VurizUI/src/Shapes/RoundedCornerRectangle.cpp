/*
 * Rounds chosen corners of a rectangle, with one radius shared by a set of corners or a separate
 * radius for each corner. Either form is first spread out to four radii, from which the
 * continuous-style path is built, and cornerRadius clips a view with the single-radius form.
 */
#include "VurizUI/Shapes/RoundedCornerRectangle.h"

#include "DeclarativeUI/Paint.h"

namespace VurizUI {

RoundedCornerRectangle::CornerInfo::MultipleRadii RoundedCornerRectangle::CornerInfo::radii() const {
    if (const MultipleRadii* m = asMultipleRadii()) return *m;
    // Reached when no four-radius form is held, so the single form must be present.
    const SingleRadius& s = *asSingleRadius();
    // Corners outside the set stay square: radius 12 on the two top corners gives 12, 12, 0, 0.
    auto on = [&](UIKit::UIRectCorner corner) { return s.corners.contains(corner) ? s.radius : 0; };
    return {on(UIKit::UIRectCorner::topLeft()), on(UIKit::UIRectCorner::topRight()),
            on(UIKit::UIRectCorner::bottomLeft()), on(UIKit::UIRectCorner::bottomRight())};
}

DeclarativeUI::CGPath RoundedCornerRectangle::path(const DeclarativeUI::CGRect& rect) const {
    const CornerInfo::MultipleRadii r = cornerInfo.radii();
    return DeclarativeUI::UnevenRoundedRectangle({.topLeading = r.topLeft,
                                                  .bottomLeading = r.bottomLeft,
                                                  .bottomTrailing = r.bottomRight,
                                                  .topTrailing = r.topRight},
                                                 DeclarativeUI::RoundedCornerStyle::continuous)
        .path(rect);
}

namespace ViewExt {

DeclarativeUI::View cornerRadius(const DeclarativeUI::View& view, DeclarativeUI::CGFloat radius,
                                 UIKit::UIRectCorner corners) {
    return view.clipShape(RoundedCornerRectangle(RoundedCornerRectangle::CornerInfo::singleRadius(radius, corners)),
                          DeclarativeUI::FillStyle{});
}

}  // namespace ViewExt

}  // namespace VurizUI
