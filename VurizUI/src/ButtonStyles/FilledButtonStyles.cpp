/*
 * Holds the filled button styles and a plain text style. Each filled style supplies a set of
 * colours and a clip shape, and filledLabel does the rest, picking the colours from the
 * environment's enabled flag and the configuration's pressed flag. A change to that shared chain
 * therefore reaches every filled style, while TextButtonStyle builds its own short chain.
 */
#include "VurizUI/ButtonStyles/FilledButtonStyles.h"

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Shapes.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/UIColorExt.h"

namespace VurizUI {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;

namespace {

// Used by the light and primary white styles and by the primary style when it is not a pill.
// SecondaryButtonStyle takes its radius from its own field.
constexpr CGFloat kCornerRadius = 16;

// The shared chain of the filled styles: frame, font, centred text, padding, background,
// foreground, clip.
View filledLabel(const ButtonStyleConfiguration& configuration, Context& context, const FilledButtonColors& colors,
                 const Font& font, const EdgeInsets& padding, bool fillWidth, const Shape& clip) {
    const bool enabled = context.environment().isEnabled;
    FlexibleFrame frame{.alignment = Alignment::center()};
    // Without fillWidth no maximum is set and the button hugs its label.
    if (fillWidth) frame.maxWidth = infinity;
    // The order shapes the result: the frame widens the label before the padding goes on, the
    // background then covers both, and the clip comes last so that it rounds the background as
    // well.
    return configuration.label.frame(frame)
        .font(font)
        .multilineTextAlignment(TextAlignment::center)
        .padding(padding)
        .background(View(colors.background(enabled, configuration.isPressed)))
        .foregroundColor(colors.foreground(enabled, configuration.isPressed))
        .clipShape(clip);
}

}  // namespace

// Disabled outranks pressed, so a press cannot change the look of a disabled button. The result
// refers to a member, so it must not outlive this object; filledLabel uses it while the temporary
// from colors() is still alive.
const Color& FilledButtonColors::background(bool isEnabled, bool isPressed) const {
    if (!isEnabled) return disabledBackground;
    return isPressed ? pressedBackground : normalBackground;
}

const Color& FilledButtonColors::foreground(bool isEnabled, bool isPressed) const {
    if (!isEnabled) return disabledForeground;
    return isPressed ? pressedForeground : enabledForeground;
}

Font FilledButtonDefaults::font() { return VurizDesignTokens::VurizTextStyle::semibold17().font(); }

// The colours are matched by position, and a swapped pair would still compile, so check the order
// when editing. Both enabled foregrounds are the same here: a press changes the background and
// leaves the text alone.
FilledButtonColors LightButtonStyle::colors() {
    const Color enabled = VurizColor::light090A0BDarkFFFFFFAlt3().color();
    return {UIColorExt::paletteLightD1D8E4Dark363C4AAlt5Alias1(),
            UIColorExt::palette909090A20(),
            VurizColor::lightFFFFFFDark21252C().color(),
            VurizColor::light626E82DarkB5C0D1Alt2().color(),
            enabled,
            enabled};
}

View LightButtonStyle::makeBody(const ButtonStyleConfiguration& configuration, Context& context) const {
    return filledLabel(configuration, context, colors(), font, padding, fillWidth, RoundedRectangle(kCornerRadius));
}

FilledButtonColors PrimaryButtonStyle::colors() {
    const Color enabled = UIColorExt::paletteLightFFFFFFDarkFFFFFFAlt2Alias1();
    return {VurizColor::light1C49FFA10Dark0A1966().color(),
            UIColorExt::paletteLight8DA4FFDark19328BAlias1(),
            UIColorExt::paletteLight1C49FFDark1C49FFAlias1(),
            VurizColor::light1C49FFA50DarkFFFFFFA60().color(),
            enabled,
            enabled};
}

View PrimaryButtonStyle::makeBody(const ButtonStyleConfiguration& configuration, Context& context) const {
    // Capsule and RoundedRectangle are separate types, both taken through the Shape reference, so
    // each has its own call. The pill flag affects nothing but the clip.
    if (pill) return filledLabel(configuration, context, colors(), font, padding, fillWidth, Capsule());
    return filledLabel(configuration, context, colors(), font, padding, fillWidth, RoundedRectangle(kCornerRadius));
}

// As in the light and primary styles, the text colour is the same at rest and pressed.
FilledButtonColors PrimaryWhiteButtonStyle::colors() {
    const Color enabled = VurizColor::light1C49FFDark1C49FF().color();
    // The pressed fill keeps its light value in the dark appearance too.
    const Color pressed = UIColorExt::resolvedLight(VurizColor::lightE6EBF2DarkE6EBF2().uiColor());
    return {VurizColor::lightD1D8E4DarkD1D8E4().color(), pressed, VurizColor::lightFFFFFFDarkFFFFFFAlt3().color(),
            VurizColor::light97A3B8Dark97A3B8().color(), enabled, enabled};
}

View PrimaryWhiteButtonStyle::makeBody(const ButtonStyleConfiguration& configuration, Context& context) const {
    return filledLabel(configuration, context, colors(), font, padding, fillWidth, RoundedRectangle(kCornerRadius));
}

// Here the resting and pressed foregrounds come from two separate palette entries, so they can be
// changed independently.
FilledButtonColors SecondaryButtonStyle::colors() {
    return {VurizColor::lightD1D8E4Dark4F5767().color(),          UIColorExt::paletteLightD5DADFA50DarkD5DADFA25(),
            UIColorExt::paletteLightD5DADFA35DarkD5DADFA10(),     VurizColor::light97A3B8Dark626E82().color(),
            UIColorExt::paletteLight090A0BDarkFFFFFFAlt3Alias1(), UIColorExt::paletteLight090A0BDarkFFFFFFAlt3Alias2()};
}

View SecondaryButtonStyle::makeBody(const ButtonStyleConfiguration& configuration, Context& context) const {
    if (pill) return filledLabel(configuration, context, colors(), font, padding, fillWidth, Capsule());
    return filledLabel(configuration, context, colors(), font, padding, fillWidth, RoundedRectangle(cornerRadius));
}

// Pressed and disabled share one colour. Only an enabled button that is not pressed gets
// defaultTextColor.
const Color& TextButtonStyle::foreground(bool isEnabled, bool isPressed) const {
    return isPressed || !isEnabled ? disabledTextColor : defaultTextColor;
}

// There is no background or clip, so the padding is invisible and serves only to enlarge the
// button.
View TextButtonStyle::makeBody(const ButtonStyleConfiguration& configuration, Context& context) const {
    return configuration.label.font(font).padding(padding).foregroundColor(
        foreground(context.environment().isEnabled, configuration.isPressed));
}

}  // namespace VurizUI
