// The input field's rules: the appearance table, appearance precedence, focus resolution, footer
// icon, criteria rows, placeholder and label modes, reveal and the entry's accessibility label.
#include "VurizUI/InputField/VurizInputField.h"

#include <gtest/gtest.h>

#include <string>

#include "DeclarativeUI/DeclarativeUI.h"
#include "support/HostFixture.hpp"

namespace VurizUI {
namespace {

using DeclarativeUI::Binding;
using VurizDesignTokens::VurizColor;
using VurizDesignTokens::VurizIcon;
using Appearance = VurizInputField::Appearance;
using ValidationState = VurizInputField::ValidationState;
using Flags = VurizInputField::ViewFlags;
using Testing::literalKey;

// The field reads its text through a binding, so a test that needs other text assigns a new
// binding.
VurizInputField inputFieldWithText(std::string text) {
    return VurizInputField{.text = Binding<std::string>::constant(std::move(text))};
}

// Holds references because the checks compare addresses, so a row names the exact token object and
// not merely an equal shade.
struct InputFieldColourCase {
    const char* name;
    Appearance appearance;
    const VurizColor& boxBackground;
    const VurizColor& border;
    double borderWidth;
    const VurizColor& label;
    const VurizColor& placeholder;
    const VurizColor& text;
    const VurizColor& accessory;
    const VurizColor& footer;
};

TEST(VurizInputField, ColoursOfEveryAppearance) {
    const VurizColor& white = VurizColor::lightFFFFFFDark21252C();
    const VurizColor& grey = VurizColor::lightB5C0D1Dark4F5767();
    const VurizColor& label = VurizColor::light363C4ADarkD1D8E4Alt3();
    const VurizColor& secondary = VurizColor::light626E82DarkB5C0D1Alt2();
    const VurizColor& text = VurizColor::light090A0BDarkFFFFFFAlt3();
    const VurizColor& accessory = VurizColor::light363C4ADarkD1D8E4Alt2();
    const VurizColor& red = VurizColor::lightC63659DarkE3496C();
    const VurizColor& green = VurizColor::light168A6ADark29C195();
    const VurizColor& faded = VurizColor::light97A3B8Dark7A879CAlt3();
    // Focus changes only the border, to blue and width 2. Error and success recolour border, label
    // and footer but leave placeholder, text and accessory as they are. Disabled keeps the normal
    // border and footer and fades what lies inside the box.
    const InputFieldColourCase cases[] = {
        {"normal", Appearance::normal, white, grey, 1, label, secondary, text, accessory, secondary},
        {"focused", Appearance::focused, white, VurizColor::light1C49FFDark5E7BFFAlt2(), 2, label, secondary, text,
         accessory, secondary},
        {"error", Appearance::error, white, red, 2, red, secondary, text, accessory, red},
        {"success", Appearance::success, white, green, 2, green, secondary, text, accessory, green},
        {"disabled", Appearance::disabled, VurizColor::lightE6EBF2Dark21252C(), grey, 1, faded, faded, faded,
         VurizColor::light97A3B8Dark7A879CAlt2(), secondary},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto colors = VurizInputField::colors(c.appearance);
        EXPECT_EQ(colors.boxBackground, &c.boxBackground);
        EXPECT_EQ(colors.border, &c.border);
        EXPECT_EQ(colors.borderWidth, c.borderWidth);
        EXPECT_EQ(colors.label, &c.label);
        EXPECT_EQ(colors.placeholder, &c.placeholder);
        EXPECT_EQ(colors.text, &c.text);
        // Tint and trailing text are the same in every appearance, so they are checked here and
        // not listed in the table.
        EXPECT_EQ(colors.tint, &VurizColor::light1C49FFDark5E7BFFAlt2());
        EXPECT_EQ(colors.trailingText, &secondary);
        EXPECT_EQ(colors.accessory, &c.accessory);
        EXPECT_EQ(colors.footer, &c.footer);
        // The footer colour can also be asked for on its own and must agree with the full set.
        EXPECT_EQ(&VurizInputField::footerColor(c.appearance), &c.footer);
    }
}

struct InputFieldAppearanceCase {
    const char* name;
    bool isEnabled;
    ValidationState state;
    bool focused;
    Appearance expected;
    std::optional<VurizIcon> footerIcon;  // with showsFooterIcon
};

TEST(VurizInputField, AppearanceAndFooterIconByEnabledStateAndFocus) {
    // Disabled comes before the validation state, which comes before focus. The row
    // disabledHidesError sets all three and must come out as plain disabled, without an icon.
    // Normal has no icon either; focus alone brings the neutral one.
    const InputFieldAppearanceCase cases[] = {
        {"normal", true, ValidationState::normal, false, Appearance::normal, std::nullopt},
        {"focused", true, ValidationState::normal, true, Appearance::focused, VurizIcon::assessImprove},
        {"error", true, ValidationState::error, false, Appearance::error, VurizIcon::xmark},
        {"errorHidesFocus", true, ValidationState::error, true, Appearance::error, VurizIcon::xmark},
        {"success", true, ValidationState::success, false, Appearance::success, VurizIcon::checkmark},
        {"successHidesFocus", true, ValidationState::success, true, Appearance::success, VurizIcon::checkmark},
        {"disabled", false, ValidationState::normal, false, Appearance::disabled, std::nullopt},
        {"disabledHidesError", false, ValidationState::error, true, Appearance::disabled, std::nullopt},
        {"disabledHidesSuccess", false, ValidationState::success, false, Appearance::disabled, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VurizInputField field = inputFieldWithText("");
        field.validationState = c.state;
        // The state a live view would hold is passed in as flags, so the rules can be checked
        // without hosting the field.
        const Flags flags{.internalFocus = c.focused, .isEnabled = c.isEnabled};
        EXPECT_EQ(field.appearance(flags), c.expected);
        EXPECT_EQ(field.footerIcon(flags), std::nullopt) << "no icon without showsFooterIcon";
        field.showsFooterIcon = true;
        EXPECT_EQ(field.footerIcon(flags), c.footerIcon);
    }
}

// The sources of focus are asked in order: the override, then the creator's binding, then the
// field's own flag. The steps below build on each other, as they change one field and one external
// flag.
TEST(VurizInputField, FocusOverrideWinsAndExternalFocusReplacesTheFieldsOwn) {
    VurizInputField field = inputFieldWithText("");
    EXPECT_TRUE(field.isFocused({.internalFocus = true}));

    bool external = false;
    field.externalFocus = Binding<bool>([&] { return external; }, [&](bool v) { external = v; });
    // The external binding replaces the internal flag and is not combined with it: external false
    // wins over internal true.
    EXPECT_FALSE(field.isFocused({.internalFocus = true}));
    external = true;
    EXPECT_TRUE(field.isFocused({}));

    // A tap writes through the focus binding: the creator's flag, never the field's own.
    bool internal = false;
    // Set back to false so that the write below shows up as a change.
    external = false;
    // The field's own binding is handed in, but since an external one is present, that one is
    // returned and receives the write.
    field.focusBinding(Binding<bool>([&] { return internal; }, [&](bool v) { internal = v; })).set(true);
    EXPECT_TRUE(external);
    EXPECT_FALSE(internal);

    field.focusOverride = true;
    // The external flag is false, so the focus seen next can come only from the override.
    external = false;
    EXPECT_TRUE(field.isFocused({}));
    // The text is empty here, so it is focus that raises the label.
    EXPECT_TRUE(field.isLabelRaised({}));
    EXPECT_EQ(field.appearance({}), Appearance::focused);
    field.focusOverride = false;
    // Override and external flag both say no, and the internal flag alone can neither focus the
    // field nor raise its label.
    EXPECT_FALSE(field.isFocused({.internalFocus = true}));
    EXPECT_FALSE(field.isLabelRaised({.internalFocus = true}));
    // Text raises the label even without focus, otherwise the two would overlap.
    EXPECT_TRUE(inputFieldWithText("typed").isLabelRaised({}));
}

TEST(VurizInputField, CriterionRows) {
    using S = VurizInputField::CriterionStatus;
    using Key = VurizLocalization::VurizLocalizationKey;
    struct Case {
        const char* name;
        S status;
        VurizIcon icon;
        const VurizColor& color;
        Key value;
    };
    // Met and metPartial share the checkmark and the spoken value and differ only in colour.
    // MetPartial in turn shares its colour with pending but not its icon, so no single column
    // identifies a status.
    const Case cases[] = {
        {"pending", S::pending, VurizIcon::assessImprove, VurizColor::light626E82DarkB5C0D1Alt2(),
         Key::inputFieldCriterionPendingA11y},
        {"met", S::met, VurizIcon::checkmark, VurizColor::light168A6ADark29C195(), Key::inputFieldCriterionMetA11y},
        {"metPartial", S::metPartial, VurizIcon::checkmark, VurizColor::light626E82DarkB5C0D1Alt2(),
         Key::inputFieldCriterionMetA11y},
        {"unmet", S::unmet, VurizIcon::xmark, VurizColor::lightC63659DarkE3496C(), Key::inputFieldCriterionUnmetA11y},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto style = VurizInputField::criterionStyle(c.status);
        EXPECT_EQ(style.icon, c.icon);
        EXPECT_EQ(style.color, &c.color);
        EXPECT_EQ(style.accessibilityValue, c.value);
    }
}

// Walks one field through its settings, so each check depends on the assignments before it.
TEST(VurizInputField, PlaceholderLabelModeRevealAndEntryLabel) {
    VurizInputField field = inputFieldWithText("");
    EXPECT_FALSE(field.usesFloatingLabel());
    EXPECT_EQ(field.entryAccessibilityLabel(), std::nullopt);
    field.label = literalKey("Email");
    // The label floats only while no placeholder is set; adding one below turns this mode off.
    EXPECT_TRUE(field.usesFloatingLabel());
    EXPECT_EQ(field.entryAccessibilityLabel(), literalKey("Email"));

    field.placeholder = literalKey("you@example.com");
    EXPECT_FALSE(field.usesFloatingLabel());
    // The placeholder shows while the text is empty and the field is unfocused. Focus hides it
    // unless showsPlaceholderWhileFocused is set, and any text hides it regardless.
    EXPECT_TRUE(field.isPlaceholderVisible({}));
    EXPECT_FALSE(field.isPlaceholderVisible({.internalFocus = true}));
    field.showsPlaceholderWhileFocused = true;
    EXPECT_TRUE(field.isPlaceholderVisible({.internalFocus = true}));
    field.label.reset();
    // The spoken label falls back from the label to the placeholder, and to none when both are
    // absent, as checked at the start.
    EXPECT_EQ(field.entryAccessibilityLabel(), literalKey("you@example.com"));
    field.text = Binding<std::string>::constant("x");
    EXPECT_FALSE(field.isPlaceholderVisible({}));

    // A secure field hides its characters until the reveal flag is set. The override beats that
    // flag in both directions: true reveals without it, false hides in spite of it.
    field.isSecure = true;
    EXPECT_TRUE(field.hidesCharacters({}));
    EXPECT_FALSE(field.hidesCharacters({.isSecureRevealed = true}));
    field.secureRevealOverride = true;
    EXPECT_FALSE(field.hidesCharacters({}));
    field.secureRevealOverride = false;
    EXPECT_TRUE(field.hidesCharacters({.isSecureRevealed = true}));

    // The argument is whether the text is revealed now, while icon and spoken label describe what
    // a tap will do: false gives the open eye and "show", true the slashed eye and "hide".
    EXPECT_EQ(VurizInputField::revealIcon(false), VurizIcon::eye);
    EXPECT_EQ(VurizInputField::revealIcon(true), VurizIcon::eyeSlash);
    EXPECT_EQ(VurizInputField::revealAccessibilityLabel(false),
              VurizLocalization::VurizLocalizationKey::inputFieldShowPasswordA11y);
    EXPECT_EQ(VurizInputField::revealAccessibilityLabel(true),
              VurizLocalization::VurizLocalizationKey::inputFieldHidePasswordA11y);
}

TEST(VurizInputField, TheEnteredTextIsDrawnOnceOnTheLeadingSide) {
    // In a scroll view (which offers no height) the field keeps its line's height, and its text is
    // drawn once, at the leading edge of either direction.
    using namespace DeclarativeUI;
    // Declared before the hosts in the loop so that it outlives each of them.
    Dispatch::MainQueueTestScope scope;
    for (LayoutDirection direction : {LayoutDirection::leftToRight, LayoutDirection::rightToLeft}) {
        const bool rtl = direction == LayoutDirection::rightToLeft;
        SCOPED_TRACE(rtl ? "right to left" : "left to right");
        EnvironmentValues env;
        // The direction reaches the field through the host's environment; the field itself is
        // built the same way both times.
        env.layoutDirection = direction;
        ViewHost host(ScrollView(View(inputFieldWithText("WWW"))).frame(300, 120),
                      {.proposal = {300, 120}, .environment = env});
        // On a white background the entered text can be found as the dark pixels.
        const auto px = renderToPixels(host, {.background = Color::white()});
        int leading = 0, trailing = 0, rows = 0;
        for (int y = 0; y < px.height; ++y) {
            bool row = false;
            for (int x = 0; x < px.width; ++x) {
                const auto c = px.colorAt(x, y);
                // A pixel counts only if all three channels are at most 100, which leaves out the
                // background and pale glyph edges. The next line sorts it by half: x < 150 is the
                // left side, and comparing with rtl swaps the sides, so x = 200 counts as leading
                // in right to left.
                if (c.red > 100 || c.green > 100 || c.blue > 100) continue;
                ((x < 150) != rtl ? leading : trailing) += 1;
                row = true;
            }
            // Counts the pixel rows with at least one dark pixel, which measures how tall the
            // visible text is.
            rows += row ? 1 : 0;
        }
        // Guards against an empty picture, in which the check for no trailing pixels would pass
        // without any text drawn.
        EXPECT_GT(leading, 50);
        // A second copy of the text, or text aligned to the wrong edge, would leave dark pixels in
        // this half.
        EXPECT_EQ(trailing, 0);
        EXPECT_GE(rows, 10);  // the whole line shows, not a strip of it
    }
}

}  // namespace
}  // namespace VurizUI
