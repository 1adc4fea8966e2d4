/*
 * Shows a struck-through original next to its correction in a flow layout. body works out the
 * strike style from the environment and hands it to strikethroughLabel, which draws the line in
 * one of two ways: with a text renderer from major system version 18 on, or with a strikethrough
 * attribute before that. The line's position comes from the metrics of the label's font.
 */
#include "VurizUI/Text/CorrectionPairView.h"

#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "Foundation/ProcessInfo.h"
#include "Foundation/AttributedString.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/Layouts/HFlow.h"
#include "VurizUI/Text/TextAttributeKeys.h"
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
        // y grows downwards, so subtracting the offset moves the line up from the text line's
        // origin. An origin of (0, 20), a width of 50 and an offset of 4 give a stroke from (0,
        // 16) to (50, 16); wrapped text gets one stroke per line.
        const CGFloat y = line.origin.y - baselineOffset;
        result.push_back({{line.origin.x, y}, {line.origin.x + line.width, y}, lineWidth, color});
    }
    return result;
}

void CorrectionStrikethroughRenderer::draw(const TextLayout& layout, GraphicsContext& context) const {
    for (const auto& stroke : strokes(layout.lines)) {
        CoreGraphics::CGMutablePath path;
        path.move(stroke.from);
        path.addLine(stroke.to);
        context.stroke(path, GraphicsContext::Shading::color(stroke.color), stroke.lineWidth);
    }
}

CorrectionPairView::StrikeStyle CorrectionPairView::strikeStyle(const EnvironmentValues& environment) {
    const UIKit::UIFont font = UIFontExt::textStyle(VurizTextStyle::medium16());
    StrikeStyle style;
    // Half the x-height puts the line through the middle of the lowercase letters. The font
    // measured here must be the one strikethroughLabel uses, or the line will sit off-centre.
    style.baselineOffset = font.xHeight() / 2;
    if (Foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast(18)) {
        // Picks the light or dark variant now and passes the renderer a fixed color, so the style
        // has to be worked out again when the color scheme changes.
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
    const Color ink = VurizColor::light626E82DarkB5C0D1Alt2().color();
    if (strike.usesRenderer) {
        return Text(original).font(font).foregroundColor(ink).environment<TextRendererKey>(
            std::make_shared<const CorrectionStrikethroughRenderer>(strike.color, strike.baselineOffset));
    }
    const Foundation::AttributedString struck(
        original, {{std::string(TextAttributeKey::strikethrough), TextLineStyle{strike.color.uiColor()}}});
    return Text(struck).font(font).foregroundColor(ink);
}

// The text wraps within the offered width and takes the full height it needs, while the minimum
// height applies to short corrections.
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
    return View(HFlow(HorizontalAlignment::leading, VerticalAlignment::center, 8, 4,
                      [&] { return Group({strikethroughLabel(struck, strike), correctionLabel(corrected)}); }));
}

}  // namespace VurizUI
