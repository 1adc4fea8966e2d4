#include "VurizUI/Backgrounds/GlowGradientBackground.h"

#include "DeclarativeUI/Paint.h"
#include "DeclarativeUI/Views.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/AssetCatalog.h"

namespace VurizUI {

using DeclarativeUI::Color;
using DeclarativeUI::Gradient;
using DeclarativeUI::View;

namespace {

// The glow's centre as fractions of the container: half the width, and 28/213 of the height (the
// double nearest to it, written out so the product is the same everywhere).
constexpr double kCentreX = 0.5;
constexpr double kCentreY = 0.13145539906103287;
// The square's side as a multiple of the container's width.
constexpr double kSideToWidth = 2.25;

}  // namespace

GlowGradientBackground GlowGradientBackground::streakProgress() {
    return {Color(ColorResource::streakProgressGradientBackgroundOrange().uiColor()),
            Color(ColorResource::streakProgressGradientBackgroundRed().uiColor())};
}

GlowGradientBackground GlowGradientBackground::blueTint() {
    using VurizDesignTokens::VurizColor;
    return {Color(VurizColor::light5FADFEDark0F7AFE().uiColor()).opacity(0.2),
            Color(VurizColor::light1C49FFDark0036D6().uiColor()).opacity(0.2)};
}

View GlowGradientBackground::body() const {
    return DeclarativeUI::GeometryReader(
        [start = startColor, end = endColor](const DeclarativeUI::GeometryProxy& proxy) {
            const double width = proxy.size().width;
            const double height = proxy.size().height;
            const double side = kSideToWidth * width;
            const View gradient = DeclarativeUI::LinearGradient{
                Gradient(std::vector<Gradient::Stop>{{start, 0}, {end, 1}}), {0.45, 0.83}, {0.76, 0.4}};
            const View fade = DeclarativeUI::EllipticalGradient{
                Gradient(std::vector<Gradient::Stop>{
                    {Color::white(), 0.55}, {Color::white().opacity(0.5), 0.77}, {Color::clear(), 1}}),
                DeclarativeUI::UnitPoint::center(), 0, 0.5};
            return gradient.frame(side, side)
                .mask(fade, DeclarativeUI::Alignment::center())
                .position(kCentreX * width, kCentreY * height);
        });
}

}  // namespace VurizUI
