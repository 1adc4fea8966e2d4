/*
 * Shows a search bar that is a round magnifier button while collapsed and, while active, a wide
 * capsule with a text field and a separate close button. isSearchActive decides the layout but is
 * only read here: the magnifier calls onActivate and the close button onDismiss, and changing the
 * value is left to them. Text goes through the searchText binding, which the clear button empties.
 * Focus is set when the bar becomes active and dropped before onDismiss runs.
 */
#include "VurizUI/Search/CollapsibleSearchBar.h"

#include <vector>

#include "DeclarativeUI/Animation.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/TextInput.h"
#include "DeclarativeUI/Views.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizShadow.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "VurizUI/Automation/AutomationStateMarkers.h"
#include "VurizUI/ButtonStyles/CardButtonStyle.h"
#include "VurizUI/Modifiers/Backport.h"
#include "VurizUI/UIColorExt.h"

namespace VurizUI {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;

namespace {

// Used three times, and the uses belong together: between the items in the capsule, between the
// capsule and the close button, and as the spacing of the glass container.
constexpr CoreGraphics::CGFloat kSearchBarSpacing = 8;

// The member pointer selects which identifier is read, so one helper serves every control; without
// a set of identifiers the result is empty.
std::optional<std::string> searchBarIdentifier(const std::optional<SearchBarAccessibilityIdentifiers>& ids,
                                               std::string SearchBarAccessibilityIdentifiers::* part) {
    if (!ids) return std::nullopt;
    return (*ids).*part;
}

}  // namespace

View CollapsibleSearchBar::body(Context& context) const {
    const auto isFocused = FocusState<bool>::in(context);
    const bool active = isSearchActive.get();
    const auto& ids = accessibilityIdentifiers;
    using Ids = SearchBarAccessibilityIdentifiers;

    // The glass acts only while collapsed; while active it takes no touches at all.
    const auto activeBinding = isSearchActive;
    const auto activate = onActivate;
    std::vector<View> contents;
    contents.push_back(
        ViewExt::accessibilityIdentifier(Button(
                                             [activeBinding, activate] {
                                                 // The binding is read at the time of the tap and not
                                                 // from `active`, which is fixed when the view is
                                                 // built. A second tap that arrives after the value
                                                 // has changed but before the next evaluation
                                                 // therefore does nothing.
                                                 if (!activeBinding.get() && activate) activate();
                                             },
                                             Image::systemName("magnifyingglass")
                                                 .font(Font::system(16, Font::Weight::medium))
                                                 .foregroundColor(VurizColor::light363C4ADarkD1D8E4Alt3().color()))
                                             .allowsHitTesting(!active),
                                         searchBarIdentifier(ids, &Ids::searchButton)));
    if (active) {
        contents.push_back(
            ViewExt::accessibilityIdentifier(TextField(placeholder, searchText)
                                                 .focused(isFocused)
                                                 .font(VurizDesignTokens::VurizTextStyle::regular17().font())
                                                 .foregroundColor(VurizColor::light090A0BDarkFFFFFFAlt3().color())
                                                 .autocorrectionDisabled(true)
                                                 .textInputAutocapitalization(TextInputAutocapitalization::never)
                                                 .submitLabel(SubmitLabel::search),
                                             searchBarIdentifier(ids, &Ids::searchField))
                // The field fades in once the capsule has grown, and leaves at once.
                .transition(
                    Transition::asymmetric(Transition::opacity().withAnimation(Animation::easeInOut(0.2).delayed(0.3)),
                                           Transition::identity())));
    }
    // The clear button exists only while there is text. Setting the text to empty removes the
    // button on the next evaluation, and the bar stays active.
    if (active && !searchText.get().empty()) {
        const auto text = searchText;
        contents.push_back(
            ViewExt::accessibilityIdentifier(
                Button([text] { text.set(std::string()); },
                       Image::systemName("xmark.circle.fill")
                           .font(Font::system(16))
                           .foregroundColor(VurizColor::light626E82DarkB5C0D1Alt2().color()))
                    .accessibilityLabel(
                        VurizLocalization::VurizLocalizationKey::searchBarClearButtonAccessibilityLabel.localized()),
                searchBarIdentifier(ids, &Ids::clearButton))
                .transition(Transition::opacity()));
    }

    const Capsule capsuleShape(RoundedCornerStyle::continuous);
    // The clear colour alone sets the size, and the controls lie over it, so a field that appears
    // or leaves does not alter the capsule's measures. Collapsed, the width limit equals the
    // height and the capsule is a circle; active, it takes the width it is offered.
    const View capsuleContent =
        View(Color::clear())
            .frame(FlexibleFrame{.maxWidth = active ? infinity : height, .alignment = Alignment::center()})
            .frame(std::nullopt, height)
            .overlay(HStack({.alignment = VerticalAlignment::center, .spacing = kSearchBarSpacing}, std::move(contents))
                         .padding(EdgeSet::horizontal(), 12));
    BackportGlass glass = BackportGlass::regular();
    // Matches the hit testing of the magnifier: the glass responds to touch as a button while
    // collapsed and leaves touches to the text field while active.
    glass.isInteractive = !active;
    glass.isInteractiveEnabled = true;
    // The closure supplies a filled capsule with a shadow in the same shape as the glass. While
    // active, the trailing padding keeps room for the close button: a height of 44 reserves 44 + 8
    // = 52. Collapsed, there is no such button and no padding.
    const View capsule =
        Backport(capsuleContent)
            .glassEffect(
                glass, capsuleShape,
                [capsuleShape](View content) {
                    return VurizDesignTokens::ViewExt::vurizShadow(
                        content.background(capsuleShape.fill(Color(UIColorExt::paletteLightFFFFFFDark2E303B()))),
                        VurizDesignTokens::VurizShadow::token2());
                })
            .padding(EdgeSet::trailing(), active ? height + kSearchBarSpacing : 0);

    std::vector<View> layers;
    if (active) {
        const auto dismiss = onDismiss;
        // Added before the capsule, so it lies beneath it in the stack. Trailing alignment puts it
        // into the gap that the capsule's padding leaves, and the fixed size equals the bar height
        // that this gap is computed from.
        layers.push_back(ViewExt::accessibilityIdentifier(
                             Button(
                                 [isFocused, dismiss] {
                                     isFocused.set(false);  // the keyboard goes away first
                                     if (dismiss) dismiss();
                                 },
                                 Image::systemName("xmark")
                                     .font(Font::system(14, Font::Weight::medium))
                                     .foregroundColor(VurizColor::light363C4ADarkD1D8E4Alt3().color()))
                                 .buttonStyle(EmbossedButtonStyle(EmbossedButtonStyle::Sizing::fixed(height))),
                             searchBarIdentifier(ids, &Ids::closeButton))
                             .transition(Transition::scaleBy(0.5).combined(Transition::opacity())));
    }
    layers.push_back(capsule);

    // The outer frame fills the width with trailing alignment, so the collapsed circle sits at the
    // trailing edge and the capsule grows from there. That takes 0.25 seconds; the field's fade
    // waits 0.3, so it starts after the growth has ended. Changing either time needs a look at the
    // other.
    return Backport(ZStack(Alignment::trailing(), std::move(layers)))
        .glassEffectContainer(kSearchBarSpacing)
        .frame(FlexibleFrame{.maxWidth = infinity, .alignment = Alignment::trailing()})
        .animation(Animation::easeInOut(0.25), active)
        .onChange<bool>(active, [isFocused](const bool&, const bool& nowActive) {
            // Focus can go to the field only while the bar is active, as the field is not built
            // otherwise. A change to inactive needs nothing here for the close button, which drops
            // the focus itself.
            if (nowActive) isFocused.set(true);
        });
}

}  // namespace VurizUI
