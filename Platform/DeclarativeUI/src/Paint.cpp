/*
 * Turns colors and gradients into views that fill a rectangle, using a shape node whose name tells
 * them apart.
 */
#include "DeclarativeUI/Paint.h"

#include "core/Leaves.h"

namespace DeclarativeUI {

Gradient::Gradient(const std::vector<Color>& colors) {
    const std::size_t n = colors.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Spreads the stops evenly from 0 to 1: three colors land at 0, 0.5 and 1. A single color
        // goes to 0, because the formula would divide by n - 1 = 0.
        stops.push_back({colors[i], n == 1 ? 0.0 : static_cast<CGFloat>(i) / static_cast<CGFloat>(n - 1)});
    }
}

namespace {
View paintView(ShapeStyle style, std::string_view name) {
    auto node = std::make_shared<detail::ShapeNode>(Rectangle().share(), detail::ShapeNode::Paint::fill,
                                                    std::move(style), FillStyle{}, StrokeStyle{});
    node->viewName = name;
    return View(std::move(node));
}
}  // namespace

View::View(const Color& color) : View(paintView(color, "Color")) {}
LinearGradient::operator View() const { return paintView(*this, "LinearGradient"); }
RadialGradient::operator View() const { return paintView(*this, "RadialGradient"); }
EllipticalGradient::operator View() const { return paintView(*this, "EllipticalGradient"); }

}  // namespace DeclarativeUI
