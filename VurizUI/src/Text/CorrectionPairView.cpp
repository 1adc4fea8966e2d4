#include "VurizUI/Text/CorrectionPairView.h"

#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "Foundation/ProcessInfo.h"
#include "Foundation/Unicode.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/Layouts/HFlow.h"
#include "VurizUI/Text/UIFontExt.h"

namespace VurizUI {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;
using VurizDesignTokens::VurizTextStyle;

std::vector<CorrectionStrikethroughRenderer::Stroke> CorrectionStrikethroughRenderer::strokes(
    const std::vector<Line>& lines) const {
    std::vector<Stroke> result;
    result.reserve(lines.size());
    for (const auto& line : lines) {
        const CGFloat y = line.origin.y - baselineOffset;
        result.push_back({{line.origin.x, y}, {line.origin.x + line.width, y}, lineWidth, color});
    }
    return result;
}

void CorrectionStrikethroughRenderer::draw(const std::vector<Line>& lines, GraphicsContext& context) const {
    for (const auto& stroke : strokes(lines)) {
        CoreGraphics::CGMutablePath path;
        path.move(stroke.from);
        path.addLine(stroke.to);
        context.stroke(path, GraphicsContext::Shading::color(stroke.color), stroke.lineWidth);
    }
}

CorrectionPairView::StrikeStyle CorrectionPairView::strikeStyle(const EnvironmentValues& environment) {
    const UIKit::UIFont font = UIFontExt::textStyle(VurizTextStyle::medium16());
    StrikeStyle style;
    style.baselineOffset = font.xHeight() / 2;
    if (Foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast(18)) {
        const Color::Resolved r = VurizColor::light363C4ADarkD1D8E4().color().resolve(environment.colorScheme);
        style.usesRenderer = true;
        style.color = Color(r.red, r.green, r.blue, r.opacity);
        style.lineWidth = CorrectionStrikethroughRenderer::lineWidth;
    } else {
        style.color = VurizColor::light363C4ADarkD1D8E4().color();
        style.lineWidth = 1;
    }
    return style;
}

View CorrectionPairView::strikethroughLabel(const std::string& original, const StrikeStyle& strike) {
    const Font font = VurizTextStyle::medium16().font();
    const UIKit::UIFont metrics = UIFontExt::textStyle(VurizTextStyle::medium16());
    const Color ink = VurizColor::light626E82DarkB5C0D1Alt2().color();
    // Words keep their trailing spaces, so the strikes of one line join into one.
    std::vector<std::string> words;
    for (std::string_view g : Foundation::Unicode::graphemes(original)) {
        if (words.empty() || (g != " " && words.back().back() == ' ')) words.emplace_back();
        words.back() += g;
    }
    return View(HFlow(HorizontalAlignment::leading, VerticalAlignment::firstTextBaseline, 0, 0, [&] {
        std::vector<View> pieces;
        for (const auto& word : words) {
            View text = Text(word).font(font).foregroundColor(ink).fixedSize();
            if (strike.usesRenderer) {
                const CorrectionStrikethroughRenderer renderer{strike.color, strike.baselineOffset};
                const CGFloat ascent = metrics.ascender(), descent = metrics.descender();
                text = text.overlay(Canvas([renderer, ascent, descent](GraphicsContext& g, CGSize size) {
                    renderer.draw({{{0, ascent}, size.width, ascent, -descent}}, g);
                }));
            } else {
                text = text.overlay(Rectangle()
                                        .fill(strike.color)
                                        .frame(std::nullopt, strike.lineWidth)
                                        .padding(EdgeSet::top(), metrics.ascender() - strike.baselineOffset -
                                                                     strike.lineWidth / 2),
                                    Alignment::topLeading());
            }
            pieces.push_back(text);
        }
        return Group(std::move(pieces));
    }));
}

View CorrectionPairView::correctionLabel(const std::string& correction) {
    return Text(correction)
        .font(VurizTextStyle::medium16().font())
        .foregroundColor(VurizColor::light090A0BDarkFFFFFFAlt3().color())
        .fixedSize(FixedAxes{false, true})
        .padding(EdgeSet::horizontal(), 6)
        .padding(EdgeSet::vertical(), 2)
        .frame(FlexibleFrame{.minHeight = 24, .alignment = Alignment::center()})
        .background(VurizColor::lightBFF1E3Dark03392B().color())
        .clipShape(RoundedRectangle(8, RoundedCornerStyle::continuous));
}

View CorrectionPairView::body(Context& context) const {
    const StrikeStyle strike = strikeStyle(context.environment());
    const std::string struck = original;
    const std::string corrected = correction;
    return View(HFlow(HorizontalAlignment::leading, VerticalAlignment::center, 8, 4, [&] {
        return Group({strikethroughLabel(struck, strike), correctionLabel(corrected)});
    }));
}

}  // namespace VurizUI
