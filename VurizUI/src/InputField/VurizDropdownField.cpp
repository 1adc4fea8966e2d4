/*
 * Builds a tappable box that looks like the text input field but shows a chosen value and a
 * chevron instead of an editable entry. The colours come from the input field's own rules, picked
 * by enabled state and validation state. The body turns the label and optional value into a text
 * column, wraps the box in a button that calls onTap, and places an optional footer below it.
 */
#include "VurizUI/InputField/VurizDropdownField.h"

#include "DeclarativeUI/ButtonStyle.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Views.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizLocalization/TextExt.h"

namespace VurizUI {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizTextStyle;

namespace {

// Shows the label dimmed while the button is pressed.
struct DropdownFieldButtonStyle {
    View makeBody(const ButtonStyleConfiguration& configuration) const {
        return configuration.label.opacity(configuration.isPressed ? 0.6 : 1);
    }
};

constexpr double dropdownChevronSide = 20;

}  // namespace

VurizDropdownField::Colors VurizDropdownField::colors(bool isEnabled, VurizInputField::ValidationState state) {
    using Appearance = VurizInputField::Appearance;
    // Disabled wins over validation: a disabled field in the error state gets the faded label and
    // the thin neutral border, while an enabled one gets the red border of width 2.
    Appearance appearance = Appearance::disabled;
    if (isEnabled) {
        switch (state) {
            case VurizInputField::ValidationState::normal:
                appearance = Appearance::normal;
                break;
            case VurizInputField::ValidationState::error:
                appearance = Appearance::error;
                break;
            case VurizInputField::ValidationState::success:
                appearance = Appearance::success;
                break;
        }
    }
    // Every colour is the input field's for the same appearance; the dropdown is never "focused".
    const VurizInputField::AppearanceColors field = VurizInputField::colors(appearance);
    // The result holds pointers, so footerColor has to return a reference to a lasting colour; the
    // address of a temporary could not be taken here.
    return {.boxBackground = field.boxBackground,
            .border = field.border,
            .borderWidth = field.borderWidth,
            .label = field.label,
            .value = field.text,
            .chevron = field.accessory,
            .footer = &VurizInputField::footerColor(appearance)};
}

View VurizDropdownField::body(Context& context) const {
    const Colors c = colors(context.environment().isEnabled, validationState);
    std::vector<View> texts;
    // With a value, the label becomes a small caption above it. Without one, the label alone takes
    // the value's larger font and stands in for it, keeping the label colour.
    if (value) {
        texts.push_back(View(VurizLocalization::TextExt::text(label))
                            .font(VurizTextStyle::semiboldRounded13().font())
                            .foregroundColor(c.label->color()));
        texts.push_back(View(VurizLocalization::TextExt::text(*value))
                            .font(VurizTextStyle::medium16().font())
                            .foregroundColor(c.value->color()));
    } else {
        texts.push_back(View(VurizLocalization::TextExt::text(label))
                            .font(VurizTextStyle::medium16().font())
                            .foregroundColor(c.label->color()));
    }
    // The column takes all the spare width, which pushes the chevron to the trailing edge. The
    // line limit applies to both texts, so a long value can't make the box taller by wrapping.
    View column = VStack({.alignment = HorizontalAlignment::leading, .spacing = 2}, std::move(texts))
                      .lineLimit(1)
                      .frame(FlexibleFrame{.maxWidth = infinity, .alignment = Alignment::leading()});
    View chevron = VurizDesignTokens::ImageExt::iconSized(
                       VurizDesignTokens::image(VurizDesignTokens::VurizIcon::chevronDown), dropdownChevronSide)
                       .foregroundColor(c.chevron->color())
                       .accessibilityHidden(true);
    const RoundedRectangle boxShape(16, RoundedCornerStyle::continuous);
    // The border is stroked inside the shape and laid over the box, so going from width 1 to 2
    // does not change the layout. The content shape makes the whole rounded box tappable, padding
    // included.
    View box = HStack({.alignment = VerticalAlignment::center, .spacing = 8}, {column, chevron})
                   .padding(EdgeSet::horizontal(), 16)
                   .frame(FlexibleFrame{.maxWidth = infinity, .minHeight = 60, .alignment = Alignment::center()})
                   .background(boxShape.fill(c.boxBackground->color()))
                   .overlay(boxShape.strokeBorder(c.border->color(), c.borderWidth))
                   .contentShape(boxShape);
    // Calling an empty std::function throws, so a missing onTap is replaced by a function that
    // does nothing.
    View button = Button(onTap ? onTap : std::function<void()>([] {}), box).buttonStyle(DropdownFieldButtonStyle{});
    if (accessibilityIdentifier) button = button.accessibilityIdentifier(*accessibilityIdentifier);
    std::vector<View> rows{button};
    if (footer) {
        // The footer is a sibling of the button, so it neither dims on a press nor reacts to taps.
        // It wraps within the given width and grows downwards.
        rows.push_back(View(VurizLocalization::TextExt::text(*footer))
                           .font(VurizTextStyle::regular15().font())
                           .foregroundColor(c.footer->color())
                           .fixedSize({.horizontal = false, .vertical = true})
                           .padding(EdgeSet::horizontal(), 8)
                           .frame(FlexibleFrame{.minHeight = 20, .alignment = Alignment::center()}));
    }
    return VStack({.alignment = HorizontalAlignment::leading, .spacing = 8}, std::move(rows));
}

}  // namespace VurizUI
