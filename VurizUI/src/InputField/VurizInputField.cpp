/*
 * Builds a text input field with a label, placeholder, accessories, validation look and messages
 * below the box. The first half holds rules that turn the configuration and a snapshot of the
 * view's flags into decisions: focus, appearance, colours, icons and spoken labels. The body takes
 * that snapshot once per pass, asks the rules, and assembles the entry, the text column, the box
 * and the message rows in that order. Focus and reveal state feed back through bindings and state
 * handles, so a tap changes the flags that the next pass reads.
 */
#include "VurizUI/InputField/VurizInputField.h"

#include "DeclarativeUI/Animation.h"
#include "DeclarativeUI/ButtonStyle.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Views.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizLocalization/TextExt.h"
#include "VurizUI/InputField/VurizInputFieldTextEntry.h"
#include "VurizUI/Text/UIFontExt.h"

namespace VurizUI {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizTextStyle;
using Field = VurizInputField;

// ---- Rules ----------------------------------------------------------------------------------------

Field::AppearanceColors Field::colors(Appearance appearance) {
    // The returned struct keeps pointers to these colours, so the accessors must return references
    // to lasting objects. A colour returned by value would be gone when this function ends.
    const VurizColor& white = VurizColor::lightFFFFFFDark21252C();
    const VurizColor& neutralBorder = VurizColor::lightB5C0D1Dark4F5767();
    const VurizColor& red = VurizColor::lightC63659DarkE3496C();
    const VurizColor& green = VurizColor::light168A6ADark29C195();
    const VurizColor& blue = VurizColor::light1C49FFDark5E7BFFAlt2();
    const VurizColor& labelColour = VurizColor::light363C4ADarkD1D8E4Alt3();
    const VurizColor& secondary = VurizColor::light626E82DarkB5C0D1Alt2();
    const VurizColor& primaryText = VurizColor::light090A0BDarkFFFFFFAlt3();
    const VurizColor& faded = VurizColor::light97A3B8Dark7A879CAlt3();
    const VurizColor& accessory = VurizColor::light363C4ADarkD1D8E4Alt2();
    // This is the complete normal look. The switch below changes only what differs, so a new field
    // in the struct needs its default here.
    AppearanceColors c{.boxBackground = &white,
                       .border = &neutralBorder,
                       .borderWidth = 1,
                       .label = &labelColour,
                       .placeholder = &secondary,
                       .text = &primaryText,
                       .tint = &blue,
                       .trailingText = &secondary,
                       .accessory = &accessory,
                       .footer = &footerColor(appearance)};
    switch (appearance) {
        case Appearance::normal:
            break;
        case Appearance::focused:
            // Focus recolours the border alone; the label keeps its normal colour, unlike in the
            // error and success looks.
            c.border = &blue;
            c.borderWidth = 2;
            break;
        case Appearance::error:
            c.border = &red;
            c.borderWidth = 2;
            c.label = &red;
            break;
        case Appearance::success:
            c.border = &green;
            c.borderWidth = 2;
            c.label = &green;
            break;
        case Appearance::disabled:
            // The border stays neutral at width 1, and the trailing text and footer keep their
            // normal colours too.
            c.boxBackground = &VurizColor::lightE6EBF2Dark21252C();
            c.label = &faded;
            c.placeholder = &faded;
            c.text = &faded;
            c.accessory = &VurizColor::light97A3B8Dark7A879CAlt2();
            break;
    }
    return c;
}

// Returns a reference because callers store its address. Only error and success colour the footer;
// the other appearances share the secondary colour returned at the end.
const VurizDesignTokens::VurizColor& Field::footerColor(Appearance appearance) {
    switch (appearance) {
        case Appearance::error:
            return VurizColor::lightC63659DarkE3496C();
        case Appearance::success:
            return VurizColor::light168A6ADark29C195();
        // These cases are spelled out instead of using a default, so compilers that check enum
        // switches can point out a newly added appearance.
        case Appearance::normal:
        case Appearance::focused:
        case Appearance::disabled:
            break;
    }
    return VurizColor::light626E82DarkB5C0D1Alt2();
}

// A met and a partly met criterion share the checkmark and the spoken value and differ only in
// colour, so a screen reader announces both alike. Pending leaves the switch and takes the final
// return.
Field::CriterionStyle Field::criterionStyle(CriterionStatus status) {
    switch (status) {
        case CriterionStatus::met:
            return {VurizIcon::checkmark, &VurizColor::light168A6ADark29C195(), Key::inputFieldCriterionMetA11y};
        case CriterionStatus::metPartial:
            return {VurizIcon::checkmark, &VurizColor::light626E82DarkB5C0D1Alt2(), Key::inputFieldCriterionMetA11y};
        case CriterionStatus::unmet:
            return {VurizIcon::xmark, &VurizColor::lightC63659DarkE3496C(), Key::inputFieldCriterionUnmetA11y};
        case CriterionStatus::pending:
            break;
    }
    return {VurizIcon::assessImprove, &VurizColor::light626E82DarkB5C0D1Alt2(), Key::inputFieldCriterionPendingA11y};
}

// The icon and the spoken label below describe what a tap will do, not the current state: a
// revealed secret shows the crossed-out eye and is announced as "hide".
VurizDesignTokens::VurizIcon Field::revealIcon(bool revealed) {
    return revealed ? VurizIcon::eyeSlash : VurizIcon::eye;
}

Field::Key Field::revealAccessibilityLabel(bool revealed) {
    return revealed ? Key::inputFieldHidePasswordA11y : Key::inputFieldShowPasswordA11y;
}

const VurizDesignTokens::VurizColor& Field::successColor() { return VurizColor::light168A6ADark29C195(); }

Image Field::checkmarkImage() { return VurizDesignTokens::image(VurizIcon::checkmark); }

// The first source that is set wins: the override, then the caller's binding, then the view's own
// state. An override of false reports no focus even while the entry is being edited.
bool Field::isFocused(const ViewFlags& flags) const {
    if (focusOverride) return *focusOverride;
    if (externalFocus) return externalFocus->get();
    return flags.internalFocus;
}

// Leaves focusOverride out on purpose of its role here: the override affects how the field looks,
// while real focus changes still go to the caller's binding or the internal state.
Binding<bool> Field::focusBinding(const Binding<bool>& internalFocus) const {
    return externalFocus ? *externalFocus : internalFocus;
}

// Text keeps the label up after focus leaves, so it never covers what was typed. It comes down
// only when the field is both empty and unfocused.
bool Field::isLabelRaised(const ViewFlags& flags) const { return isFocused(flags) || !text.get().empty(); }

// The order of the tests is the priority. A focused field with an error returns error, so it keeps
// the red border rather than turning blue, and a disabled field ignores both validation and focus.
Field::Appearance Field::appearance(const ViewFlags& flags) const {
    if (!flags.isEnabled) return Appearance::disabled;
    if (validationState == ValidationState::error) return Appearance::error;
    if (validationState == ValidationState::success) return Appearance::success;
    if (isFocused(flags)) return Appearance::focused;
    return Appearance::normal;
}

// An override decides alone, even when it is false; the state toggled by the reveal button counts
// only without one.
bool Field::isRevealed(const ViewFlags& flags) const { return secureRevealOverride.value_or(flags.isSecureRevealed); }

bool Field::isPlaceholderVisible(const ViewFlags& flags) const {
    // While the field is empty and unfocused the placeholder shows; gaining focus hides it unless
    // showsPlaceholderWhileFocused is set. Any typed text hides it in either case.
    return placeholder && text.get().empty() && (showsPlaceholderWhileFocused || !isFocused(flags));
}

std::optional<VurizDesignTokens::VurizIcon> Field::footerIcon(const ViewFlags& flags) const {
    if (!showsFooterIcon || !flags.isEnabled) return std::nullopt;
    // Follows the appearance and not the raw flags, so a focused field with an error gets the
    // cross and not the focus icon. A normal field has no icon.
    switch (appearance(flags)) {
        case Appearance::error:
            return VurizIcon::xmark;
        case Appearance::success:
            return VurizIcon::checkmark;
        case Appearance::focused:
            return VurizIcon::assessImprove;
        case Appearance::normal:
        case Appearance::disabled:
            break;
    }
    return std::nullopt;
}

// The visible label texts are hidden from accessibility, so this is the name the entry is
// announced by. It is empty when the field has neither a label nor a placeholder.
std::optional<Field::Key> Field::entryAccessibilityLabel() const { return label ? label : placeholder; }

// ---- View -----------------------------------------------------------------------------------------

namespace {

constexpr double inputFieldCornerRadius = 16;
constexpr double inputFieldMinimumHeight = 60;
// The ratio of the large label's size to the small one's, by which the two labels scale into each other
// (computed on first use: the text-style tokens are not ready during static initialisation).
double inputFieldLabelScale() {
    static const double scale = VurizTextStyle::medium16().size() / VurizTextStyle::semiboldRounded13().size();
    return scale;
}

// One spring serves both the label movement and the appearance change, so the two run in step when
// focus triggers both.
Animation inputFieldSpring() { return Animation::spring(0.2, 0.85, 0); }

View inputFieldLabelText(const VurizLocalization::VurizLocalizationKey& key, const VurizTextStyle& style,
                         const Color& color) {
    // Hidden from accessibility because the entry already carries the same text as its label;
    // otherwise it would be read twice.
    return View(VurizLocalization::TextExt::text(key))
        .font(style.font())
        .foregroundColor(color)
        .lineLimit(1)
        .accessibilityHidden(true);
}

View inputFieldIcon(VurizDesignTokens::VurizIcon icon, double side, const Color& color) {
    return VurizDesignTokens::ImageExt::iconSized(VurizDesignTokens::image(icon), side).foregroundColor(color);
}

// One message row: an optional icon and a wrapping text in the row's colour.
View inputFieldMessageRow(const VurizLocalization::VurizLocalizationKey& key,
                          std::optional<VurizDesignTokens::VurizIcon> icon, const Color& color) {
    std::vector<View> children;
    if (icon) {
        // The 16-point icon is centred in a height of 20, the row's minimum, and the row aligns to
        // the top, so the icon stays beside the first line when the text wraps.
        children.push_back(inputFieldIcon(*icon, 16, color).frame(std::nullopt, 20).accessibilityHidden(true));
    }
    // Takes the remaining width and wraps inside it, and the vertical fixed size lets every line
    // show instead of being cut off.
    children.push_back(View(VurizLocalization::TextExt::text(key))
                           .font(VurizTextStyle::regular15().font())
                           .foregroundColor(color)
                           .multilineTextAlignment(TextAlignment::leading)
                           .frame(FlexibleFrame{.maxWidth = infinity, .alignment = Alignment::leading()})
                           .fixedSize({.horizontal = false, .vertical = true}));
    return HStack({.alignment = VerticalAlignment::top, .spacing = 8}, std::move(children))
        .padding(EdgeSet::horizontal(), 8)
        .frame(FlexibleFrame{.maxWidth = infinity, .minHeight = 20, .alignment = Alignment::leading()});
}

enum class InputFieldEdge { leading, trailing };

// An accessory with no action is decoration and is hidden from accessibility. One with an action
// becomes a button with a 44 by 44 tap area, in which the icon is aligned to the box's outer edge:
// a trailing icon of 20 leaves 24 points of tappable space on its inner side. The content shape
// makes that transparent space respond to taps.
View inputFieldAccessory(const VurizInputField::Accessory& accessory, InputFieldEdge edge, const Color& defaultColor) {
    const double side = edge == InputFieldEdge::leading ? 24 : 20;
    View icon = VurizDesignTokens::ImageExt::iconSized(accessory.icon, side)
                    .foregroundColor(accessory.color.value_or(defaultColor));
    if (!accessory.action) return icon.accessibilityHidden(true);
    const Alignment alignment = edge == InputFieldEdge::leading ? Alignment::leading() : Alignment::trailing();
    View button = Button(accessory.action, icon.frame(44, 44, alignment).contentShape(Rectangle()))
                      .buttonStyle(PlainButtonStyle{});
    if (accessory.accessibilityLabel) button = button.accessibilityLabel(accessory.accessibilityLabel->localized());
    return button;
}

}  // namespace

View Field::body(Context& context) const {
    auto internalFocus = context.state(false);
    auto revealed = context.state(false);
    // Starts equal to isSecure, so the first pass never counts as a change.
    auto wasSecure = context.state(isSecure);
    // A revealed secret hides again when the field becomes secure again.
    if (isSecure && !wasSecure.get()) revealed.set(false);
    // Has to follow the comparison above, which needs the previous value. Writing only on a
    // difference avoids setting state on every pass.
    if (wasSecure.get() != isSecure) wasSecure.set(isSecure);

    // Read after the reset above and then passed to all the rules, so they decide from the same
    // snapshot during this pass.
    const ViewFlags flags{.internalFocus = internalFocus.get(),
                          .isSecureRevealed = revealed.get(),
                          .isEnabled = context.environment().isEnabled};
    const Appearance look = appearance(flags);
    const AppearanceColors c = colors(look);
    const bool raised = isLabelRaised(flags);
    const bool shownRevealed = isRevealed(flags);
    const Binding<bool> focus = focusBinding(internalFocus.binding());

    // The entry and, under it, the placeholder.
    std::vector<View> entryLayers;
    if (isPlaceholderVisible(flags)) {
        entryLayers.push_back(inputFieldLabelText(*placeholder, VurizTextStyle::medium16(), c.placeholder->color()));
    }
    // The entry gets the focus binding and not the computed focus, so it can both follow and
    // change focus. The negative vertical padding takes entryVerticalOutset back out of the
    // layout, letting the entry be taller than the space it occupies in the column.
    entryLayers.push_back(View(TextEntry{.text = text,
                                         .isFocused = focus,
                                         .isSecure = isSecure,
                                         .isRevealed = shownRevealed,
                                         .isEnabled = flags.isEnabled,
                                         .textColor = c.text->uiColor(),
                                         .tintColor = VurizColor::light1C49FFDark5E7BFFAlt2().uiColor(),
                                         .font = UIFontExt::textStyle(VurizTextStyle::medium16()),
                                         .keyboardType = keyboardType,
                                         .textContentType = textContentType,
                                         .autocapitalization = autocapitalization,
                                         .autocorrectionDisabled = autocorrectionDisabled,
                                         .returnKeyType = returnKeyType,
                                         .accessibilityLabel = entryAccessibilityLabel(),
                                         .accessibilityIdentifier = accessibilityIdentifier,
                                         .onSubmit = onSubmit})
                              .padding(EdgeSet::vertical(), -entryVerticalOutset));
    View entryStack = ZStack(Alignment::leading(), std::move(entryLayers));

    View column;
    // The branch dereferences label, so usesFloatingLabel must return true only when a label is
    // set.
    if (usesFloatingLabel()) {
        const Color labelColour = c.label->color();
        // An invisible copy of the small label that only reserves room. Raised, it keeps its
        // natural height above the entry; lowered, it has height 0 and the entry takes the whole
        // column.
        View spacerLabel =
            inputFieldLabelText(*label, VurizTextStyle::semiboldRounded13(), labelColour)
                .hidden()
                .frame(std::nullopt, raised ? std::nullopt : std::optional<CGFloat>(0), Alignment::leading());
        // Two copies of the label cross-fade while scaling, and at both ends they match in size.
        // If the scale were 1.25, the small copy would go from 1.25 to 1 while the large one went
        // from 1 to 0.8. Scaling from the top leading corner keeps their starting edge fixed, and
        // with hit testing off, taps pass through to the field.
        View labels = ZStack(Alignment::topLeading(),
                             {inputFieldLabelText(*label, VurizTextStyle::semiboldRounded13(), labelColour)
                                  .scaleEffect(raised ? 1 : inputFieldLabelScale(), UnitPoint::topLeading())
                                  .opacity(raised ? 1 : 0),
                              inputFieldLabelText(*label, VurizTextStyle::medium16(), labelColour)
                                  .scaleEffect(raised ? 1 / inputFieldLabelScale() : 1, UnitPoint::topLeading())
                                  .opacity(raised ? 0 : 1)})
                          .allowsHitTesting(false);
        // The labels lie in an overlay, so their scaling does not affect the layout. Raised, they
        // align with the reserved space at the top; lowered, they are centred vertically over the
        // empty entry.
        column = VStack({.alignment = HorizontalAlignment::leading, .spacing = raised ? 2.0 : 0.0},
                        {spacerLabel, entryStack})
                     .frame(FlexibleFrame{.maxWidth = infinity, .alignment = Alignment::leading()})
                     .overlay(labels, raised ? Alignment::topLeading() : Alignment::leading());
    } else {
        std::vector<View> rows;
        // Here the label is fixed above the entry and does not move with focus or text.
        if (label) rows.push_back(inputFieldLabelText(*label, VurizTextStyle::semiboldRounded13(), c.label->color()));
        rows.push_back(entryStack);
        column = VStack({.alignment = HorizontalAlignment::leading, .spacing = 2}, std::move(rows))
                     .frame(FlexibleFrame{.maxWidth = infinity, .alignment = Alignment::leading()});
    }

    std::vector<View> boxItems;
    if (leadingAccessory)
        boxItems.push_back(inputFieldAccessory(*leadingAccessory, InputFieldEdge::leading, c.accessory->color()));
    boxItems.push_back(column);
    if (trailingText) {
        // The fixed size keeps this text at its full width, so the entry column gives up space
        // when the box is narrow.
        boxItems.push_back(View(VurizLocalization::TextExt::text(*trailingText))
                               .font(VurizTextStyle::regular15().font())
                               .foregroundColor(c.trailingText->color())
                               .lineLimit(1)
                               .fixedSize()
                               .padding(EdgeSet::horizontal(), 8));
    }
    // The reveal button takes the trailing place in a secure field, so a trailingAccessory is
    // shown only when the field is not secure.
    if (isSecure) {
        View icon = inputFieldIcon(revealIcon(shownRevealed), 20, c.accessory->color());
        // The handler reads the state at the time of the tap, not the value captured when this
        // pass built the view.
        boxItems.push_back(Button([revealed] { revealed.set(!revealed.get()); },
                                  icon.frame(44, 44, Alignment::trailing()).contentShape(Rectangle()))
                               .buttonStyle(PlainButtonStyle{})
                               .accessibilityLabel(revealAccessibilityLabel(shownRevealed).localized()));
    } else if (trailingAccessory) {
        boxItems.push_back(inputFieldAccessory(*trailingAccessory, InputFieldEdge::trailing, c.accessory->color()));
    }

    const RoundedRectangle boxShape(inputFieldCornerRadius, RoundedCornerStyle::continuous);
    const bool enabled = flags.isEnabled;
    // The whole box, padding included, is a target for giving the entry focus. The border is
    // stroked inside the shape in an overlay, so its change from 1 to 2 on focus does not shift
    // the content.
    View box = HStack({.alignment = VerticalAlignment::center, .spacing = 8}, std::move(boxItems))
                   .padding(EdgeSet::horizontal(), 16)
                   .frame(FlexibleFrame{
                       .maxWidth = infinity, .minHeight = inputFieldMinimumHeight, .alignment = Alignment::leading()})
                   .background(boxShape.fill(c.boxBackground->color()))
                   .overlay(boxShape.strokeBorder(c.border->color(), c.borderWidth))
                   .contentShape(boxShape)
                   .onTapGesture([focus, enabled] {
                       // A disabled field ignores the tap; without this test it would still
                       // request focus.
                       if (enabled) focus.set(true);
                   });

    std::vector<View> rootItems{box};
    // Criteria replace the footer: when there is at least one, the footer text is not shown even
    // if it is set.
    if (!criteria.empty()) {
        std::vector<View> rows;
        for (const Criterion& criterion : criteria) {
            const CriterionStyle style = criterionStyle(criterion.status);
            // Combining makes each row a single accessibility element. Its icon is hidden from
            // accessibility, so the criterion's status is given as the spoken value instead.
            rows.push_back(inputFieldMessageRow(criterion.text, style.icon, style.color->color())
                               .accessibilityElement(AccessibilityChildBehavior::combine)
                               .accessibilityValue(style.accessibilityValue.localized()));
        }
        rootItems.push_back(VStack({.alignment = HorizontalAlignment::leading, .spacing = 4}, std::move(rows)));
    } else if (footer) {
        View row = inputFieldMessageRow(*footer, footerIcon(flags), c.footer->color());
        if (footerAccessibilityIdentifier) row = row.accessibilityIdentifier(*footerAccessibilityIdentifier);
        rootItems.push_back(row);
    }
    // The animations are tied to the raised label and the appearance, so a change in either one
    // animates the layout. Hiding the secret on disappearance makes the field come back concealed
    // when it is shown again.
    return VStack({.alignment = HorizontalAlignment::leading, .spacing = 8}, std::move(rootItems))
        .animation(inputFieldSpring(), raised)
        .animation(inputFieldSpring(), look)
        .onDisappear([revealed] { revealed.set(false); });
}

}  // namespace VurizUI
