// The catalogue page of the kit's card surfaces and backdrop effects: configurable cards, the standard
// card, background and progressive backdrop blurs over busy content, and the learning-path damping.
#include <string>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/Font.h"
#include "DeclarativeUI/Paint.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizShadow.h"
#include "VurizUI/Backgrounds/BackdropBlur.h"
#include "VurizUI/Modifiers/CardBackground.h"
#include "VurizUI/Modifiers/ConditionalModifiers.h"
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

// Assembles a page of sample cards and backdrop effects from two kinds of content. This function
// makes the text that the card samples wrap; its unlimited maximum width lets a card fill the
// width it is offered, with the text at the leading edge. The blur and damping samples share one
// tile grid of fixed size instead, so they differ only in the effect applied. The page function
// prepares borders and colours first and passes them to the modifiers, and the struct at the end
// supplies the finished page for registration.
View cardText(const std::string& title) {
    return VStack(VStackOptions{.alignment = HorizontalAlignment::leading, .spacing = 4},
                  {Text(title).font(Font::headline()), Text("Keep your streak going today").font(Font::subheadline())})
        .frame(FlexibleFrame{.maxWidth = infinity, .alignment = Alignment::leading()});
}

// Busy content for the blurs to work on: coloured tiles with words over them, 320 points wide (each
// sample centred in the page).
struct BusyTiles {
    // Four columns of 80 points give the 320 width, and four rows of 40 give a height of 160.
    View body() const {
        // The tile loop picks from this array modulo 4, so the number of entries and that divisor
        // have to change together.
        const Color colours[] = {Color(0.99, 0.42, 0.29), Color(0.16, 0.56, 0.98), Color(0.98, 0.80, 0.18),
                                 Color(0.30, 0.78, 0.47)};
        std::vector<View> rows;
        for (int row = 0; row < 4; ++row) {
            std::vector<View> tiles;
            // Row plus column shifts the colours by one step per row, so tiles that share an edge
            // never have the same colour. Row 2, column 3 gets colour 5 % 4 = 1, the blue, and the
            // letter 'A' + 11, which is L; the last tile gets P. More than 26 tiles would run past
            // Z.
            for (int column = 0; column < 4; ++column)
                tiles.push_back(
                    ZStack({View(colours[(row + column) % 4]),
                            Text(std::string(1, static_cast<char>('A' + row * 4 + column))).font(Font::title()).bold()})
                        .frame(80, 40));
            // The row takes over the tiles, which is fine because the vector is declared afresh
            // for each row. Zero spacing here and between the rows leaves no gaps in the pattern.
            rows.push_back(HStack(HStackOptions{.spacing = 0}, std::move(tiles)));
        }
        return VStack(VStackOptions{.spacing = 0}, std::move(rows));
    }
};

// Turns the tiles into a View, so that callers can chain modifiers such as overlay, which the
// struct itself does not have.
View busyContent() { return BusyTiles{}; }

View cardsAndBackdropsPage() {
    // Both visible borders are 2 points wide, so the first two samples can be compared by stroke:
    // the plain colour is drawn half outside the card, the gradient inside it.
    const CardBorder colourBorder{CardBorder::Stroke::color(Color(0.16, 0.56, 0.98)), 2};
    const CardBorder gradientBorder{CardBorder::Stroke::gradient(), 2};
    // The clipped sample passes a border argument like the others, so having none is expressed as
    // a clear stroke of width 0.
    const CardBorder noBorder{CardBorder::Stroke::color(Color::clear()), 0};
    const Color surface = VurizDesignTokens::VurizColor::lightFFFFFFDark21252C().color();
    // A pale blue and a dark blue, so the samples that use it stand apart from the plain surface
    // colour in either scheme.
    const Color tinted = Color::adaptive(Color(0.93, 0.95, 1.0), Color(0.16, 0.19, 0.27));
    // The text takes the free width and pushes the disc to the trailing end. The offset then draws
    // the disc 30 points further right without changing the layout, which leaves it overhanging
    // the card's edge. This sample alone passes true as the last cardBackground argument, to cut
    // that part off.
    const View overflowing =
        HStack({cardText("Clipped"), Circle().fill(Color(0.98, 0.80, 0.18)).frame(70, 70).offset(30, 0)});
    // The standard card's text is padded before the call, while the configurable cards pass their
    // edges and padding as arguments. In the background blur sample the text is an overlay on the
    // tiles, so there is something behind it to blur. For the blur that starts from the middle,
    // half of the 160 point height is 80, the seam between the second and third rows.
    return DesignSystemShowcase{Group({
        ShowcaseSection{
            "Card background",
            Group({
                ShowcaseItem{"Colour outline", "Width 2, half outside the card",
                             ViewExt::cardBackground(cardText("Daily goal"), surface, EdgeSet::all(), 16, 20,
                                                     colourBorder, std::nullopt, false)},
                ShowcaseItem{"AI gradient outline", "190°, inside the card, shadow token 2",
                             ViewExt::cardBackground(cardText("Ask the tutor"), surface, EdgeSet::all(), 16, 20,
                                                     gradientBorder, VurizDesignTokens::VurizShadow::token2(), false)},
                ShowcaseItem{
                    "Clipped content", std::nullopt,
                    ViewExt::cardBackground(overflowing, tinted, EdgeSet::all(), 16, 20, noBorder, std::nullopt, true)},
                ShowcaseItem{"Vertical padding only", std::nullopt,
                             ViewExt::cardBackground(cardText("Flush sides"), tinted, EdgeSet::vertical(), 12, 12,
                                                     colourBorder, std::nullopt, false)},
                ShowcaseItem{"Standard card", "Radius 24, shadow token 2",
                             ViewExt::standardCardBackground(cardText("Lesson 12").padding(16))},
            })},
        ShowcaseSection{
            "Backdrop blur",
            Group({
                ShowcaseItem{"Background blur 12", std::nullopt,
                             centredInPage(busyContent().overlay(ViewExt::backgroundBlur(
                                 Text("Blurred backdrop").font(Font::headline()).padding(12), 12, false)))},
                ShowcaseItem{"Progressive, down from the middle", "Darkening from 60 %",
                             centredInPage(ViewExt::progressiveBackdropBlur(
                                 busyContent(), 10, 0.5, 0.5, BackdropBlurDirection::down, 0.6, 0.4, false, 0))},
                ShowcaseItem{"Progressive, up", std::nullopt,
                             centredInPage(ViewExt::progressiveBackdropBlur(
                                 busyContent(), 10, 0.3, 0.7, BackdropBlurDirection::up, 1, 0, false, 0))},
                ShowcaseItem{"Progressive, right", std::nullopt,
                             centredInPage(ViewExt::progressiveBackdropBlur(
                                 busyContent(), 10, 0.2, 0.6, BackdropBlurDirection::right, 0.5, 0.5, false, 0))},
            })},
        ShowcaseSection{"Learning path damping",
                        Group({
                            ShowcaseItem{"Damped (dark mode only)", std::nullopt,
                                         centredInPage(ViewExt::learningPathDarkModeDamped(busyContent(), true))},
                        })},
    })};
}

// The page is built anew on each makeView call, and AnyView hides its concrete type from the
// catalogue.
struct CardsAndBackdropsDebugPreview_DebugScreenPreview {
    static View makeView() { return AnyView(cardsAndBackdropsPage()); }
    static std::string previewName() { return "Cards and backdrops - Card background and backdrop blur"; }
    static std::string sectionName() { return "VurizUI"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::CardsAndBackdropsDebugPreview() {
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::CardsAndBackdropsDebugPreview_DebugScreenPreview>(
        "CardsAndBackdropsDebugPreview_DebugScreenPreview");
}
