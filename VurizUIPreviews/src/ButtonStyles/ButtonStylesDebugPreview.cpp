// The catalogue page of the kit's button styles: every style at rest, pressed and disabled (the
// pressed samples draw the style as a press shows it), on the page and on a dark sheet.
#include <string>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/ButtonStyle.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizIcon.h"
#include "VurizDesignTokens/VurizShadow.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/ButtonStyles/CardButtonStyle.h"
#include "VurizUI/ButtonStyles/FilledButtonStyles.h"
#include "VurizUI/ButtonStyles/PillButtonStyle.h"
#include "VurizUI/ButtonStyles/PressFeedback.h"
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;
using VurizDesignTokens::VurizShadow;
using VurizDesignTokens::VurizTextStyle;

// The style's look with the press flag given, as a button shows it.
template <class Style>
struct StyledSample {
    // Kept by value, so the sample has its own copy of the style and does not refer back to the
    // caller's.
    Style style;
    // Stands in for the flag a real button would supply. The sample is no button, so the look
    // stays as given however it is touched.
    bool isPressed;
    View label;
    View body(Context& context) const {
        const ButtonStyleConfiguration configuration{label, isPressed};
        // Styles come in two forms, with and without a context parameter in makeBody. The check
        // runs at compile time and the branch that does not fit is dropped, so a style needs only
        // one of them. A style that offers both is drawn through the one with the context.
        if constexpr (requires { style.makeBody(configuration, context); }) {
            return style.makeBody(configuration, context);
        } else {
            return style.makeBody(configuration);
        }
    }
};

// A live button, the same look pressed, and a disabled button, side by side.
template <class Style>
View states(const Style& style, const View& label, bool withDisabled = true) {
    // The live button and the pressed sample get the same style and label, so any difference
    // between them comes from the press flag.
    std::vector<View> samples{
        Button([] {}, label).buttonStyle(style),
        StyledSample<Style>{style, true, label},
    };
    // Callers pass false when a disabled button is shown elsewhere or not wanted: the row then has
    // two samples instead of three.
    if (withDisabled) samples.push_back(Button([] {}, label).buttonStyle(style).disabled(true));
    return HStack({.alignment = VerticalAlignment::center, .spacing = 12}, std::move(samples));
}

// The title is a parameter because the set is drawn twice, on the page and again on the dark
// sheet.
View filledSamples(const std::string& title) {
    const View label = Text(title);
    // Font and padding are shared so that the items can be compared by style alone. The text style
    // departs from this with insets of 8 on every side.
    const Font font = VurizTextStyle::semibold17().font();
    const EdgeInsets padding{12, 16, 12, 16};
    // The caption of the first item explains the order of samples for the items after it. The
    // full-width item places one button directly, since states() would put three of them side by
    // side in a single row.
    return Group({
        ShowcaseItem{"Light", "At rest, pressed, disabled", states(LightButtonStyle{font, padding, false}, label)},
        ShowcaseItem{"Primary", std::nullopt, states(PrimaryButtonStyle{false, font, padding, false}, label)},
        ShowcaseItem{"Primary pill", std::nullopt, states(PrimaryButtonStyle{true, font, padding, false}, label)},
        ShowcaseItem{"Primary white", std::nullopt, states(PrimaryWhiteButtonStyle{font, padding, false}, label)},
        ShowcaseItem{"Secondary", std::nullopt,
                     states(SecondaryButtonStyle{font, padding, false, false, false, 12}, label)},
        ShowcaseItem{"Secondary pill", std::nullopt,
                     states(SecondaryButtonStyle{font, padding, true, false, false, 12}, label)},
        ShowcaseItem{"Full width", std::nullopt,
                     Button([] {}, label).buttonStyle(PrimaryButtonStyle{true, font, padding, true})},
        ShowcaseItem{"Text", std::nullopt,
                     states(TextButtonStyle{font,
                                            VurizColor::light1C49FFDark1C49FF().color(),
                                            VurizColor::light97A3B8Dark626E82().color(),
                                            {8, 8, 8, 8}},
                            label)},
    });
}

View pillSamples(const std::string& title) {
    const Font font = VurizTextStyle::semiboldRounded15().font();
    // Captures by reference, which holds because the lambda is used only inside this function,
    // while the font is alive. It fixes font, padding and shadow, leaving variant and state as the
    // only differences between the pills.
    auto pill = [&](PillButtonStyle::ColorVariant variant, PillButtonStyle::ButtonState state) {
        return PillButtonStyle(variant, font, PillButtonStyle::defaultPadding, state, VurizShadow::token2());
    };
    using Variant = PillButtonStyle::ColorVariant;
    using State = PillButtonStyle::ButtonState;
    const View label = Text(title);
    // A pill can be disabled in two ways, and both are shown. The first item passes the disabled
    // state to the style, so states() is told to leave out its own disabled button. The last item
    // keeps the active state in the style and disables the button around it.
    return Group({
        ShowcaseItem{"Standard: active, inactive, disabled", "At rest, then pressed",
                     VStack({.alignment = HorizontalAlignment::leading, .spacing = 12},
                            {states(pill(Variant::standard, State::active), label, false),
                             states(pill(Variant::standard, State::inactive), label, false),
                             states(pill(Variant::standard, State::disabled), label, false)})},
        ShowcaseItem{"Legacy blue: active, inactive", std::nullopt,
                     VStack({.alignment = HorizontalAlignment::leading, .spacing = 12},
                            {states(pill(Variant::legacyBlue, State::active), label, false),
                             states(pill(Variant::legacyBlue, State::inactive), label, false)})},
        ShowcaseItem{"Disabled button", "The disabled colours win over every state",
                     Button([] {}, label).buttonStyle(pill(Variant::standard, State::active)).disabled(true)},
    });
}

View surfaceSamples() {
    // The spacer pushes picture and text to the leading edge and lets the card stretch over the
    // width on offer.
    const View row = HStack({.spacing = 12}, {Image::systemName("star.fill"), Text("Daily goal"), Spacer()});
    // The size of 20 fits the two embossed samples: with the padding of 12 named in their caption,
    // 12 + 20 + 12 = 44, the same as the fixed size next to it.
    const View icon =
        VurizDesignTokens::ImageExt::iconSized(VurizDesignTokens::image(VurizDesignTokens::VurizIcon::xmark), 20);
    // The plain card stacks its two looks vertically instead of using states(), because its row
    // contains a spacer and two of them side by side would have to share the width. The scale
    // sample brings its own padding and fill in the label, in that order, so that the fill covers
    // the padding.
    return Group({
        ShowcaseItem{"Card", "At rest, then pressed",
                     VStack({.alignment = HorizontalAlignment::leading, .spacing = 12},
                            {Button([] {}, row).buttonStyle(CardButtonStyle{}),
                             StyledSample<CardButtonStyle>{CardButtonStyle{}, true, row}})},
        ShowcaseItem{
            "Card with border and shadow", std::nullopt,
            Button([] {}, row)
                .buttonStyle(CardButtonStyle(VurizColor::lightFFFFFFDark21252C().color(), Color(0.56, 0.56, 0.56, 0.2),
                                             16, EdgeSet::all(), 20, VurizColor::lightD1D8E4Dark363C4A().color(), 2,
                                             VurizShadow::token2()))},
        ShowcaseItem{"Embossed", "Padding 12 and a fixed 44; at rest, then pressed",
                     HStack({.spacing = 16},
                            {states(EmbossedButtonStyle(), icon, false),
                             states(EmbossedButtonStyle(EmbossedButtonStyle::Sizing::fixed(44)), icon, false)})},
        ShowcaseItem{"Scale on press", "At rest, then pressed",
                     states(ScalePressedButtonStyle{},
                            Text("Tap me").padding(12).background(
                                RoundedRectangle(12).fill(VurizColor::lightD9E0FFDark0A1966().color())),
                            false)},
    });
}

// The scheme override comes last and so encloses the background as well as the samples. Placed
// before the background, it would leave the sheet's fill in the scheme of the page.
View darkSheet() {
    return VStack({.alignment = HorizontalAlignment::leading, .spacing = 16},
                  {filledSamples("Next"), pillSamples("Vocab")})
        .padding(16)
        .frame(FlexibleFrame{.maxWidth = infinity, .alignment = Alignment::leading()})
        .background(RoundedRectangle(16).fill(VurizColor::lightF4F6F9Dark090A0BAlt2().color()))
        .transformEnvironment([](EnvironmentValues& environment) { environment.colorScheme = ColorScheme::dark; });
}

// The first two sections and the dark sheet call the same builders with different titles, so a
// style added to a builder shows up in both appearances. The surface samples appear once, in the
// page's own scheme.
View buttonStylesPage() {
    return DesignSystemShowcase{Group({
        ShowcaseSection{"Filled and text", filledSamples("Continue")},
        ShowcaseSection{"Pill", pillSamples("Grammar")},
        ShowcaseSection{"Surfaces", surfaceSamples()},
        ShowcaseSection{"Dark", ShowcaseItem{"Filled and pill", std::nullopt, darkSheet()}},
    })};
}

// Hands the finished page to the registration as an AnyView, together with the name and section it
// is listed under.
struct ButtonStylesDebugPreview_DebugScreenPreview {
    static View makeView() { return AnyView(buttonStylesPage()); }
    static std::string previewName() { return "Design System - Button styles"; }
    static std::string sectionName() { return "Design System"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::ButtonStylesDebugPreview() {
    // Adds the page to the catalogue; the struct above does nothing until this has run.
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::ButtonStylesDebugPreview_DebugScreenPreview>(
        "ButtonStylesDebugPreview_DebugScreenPreview");
}
