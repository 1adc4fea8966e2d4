// The catalogue page of the kit's switch: an interactive switch with a switch that disables it, the
// off and on states enabled and disabled, and both again on the dark surface.
#include <string>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/SelectionControls.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizLocalization/TextExt.h"
#include "VurizUI/Text/TextStyle.h"
#include "VurizUI/Toggles/TintToggleStyle.h"
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using VurizLocalization::VurizLocalizationKey;

// Takes the string by value and moves it into the key, so a temporary or a literal is not copied a
// second time.
View switchPreviewText(std::string text, const VurizDesignTokens::VurizTextStyle& style,
                       const TextExt::ForegroundColor& color) {
    return TextExt::textStyle(VurizLocalization::TextExt::text(VurizLocalizationKey::alreadyLocalized(std::move(text))),
                              style, color);
}

// Shows off and on side by side. It sets no enabled state of its own, so callers get the disabled
// pair by wrapping the whole view in a disabled modifier.
struct VurizSwitchStatesShowcase {
    View body() const {
        // A constant binding ignores writes, so a tap can't move these switches away from the
        // state they illustrate.
        const auto bare = [](bool on) {
            return labelsHidden(
                toggleStyle(View(Toggle{Text(""), Binding<bool>::constant(on)}), TintToggleStyle::vurizSwitch()));
        };
        return HStack({.alignment = VerticalAlignment::center, .spacing = 16}, {bare(false), bare(true)});
    }
};

struct VurizSwitchInteractiveShowcase {
    View body(Context& context) const {
        // Two separate flags: the first switch's value and whether it can be used. Disabling the
        // switch leaves its value alone, so it comes back as it was, on or off.
        auto isOn = context.state(false);
        auto isDisabled = context.state(false);
        // The label is chosen from the state on each pass of body, so it changes from "Off" to
        // "On" together with the switch. The disabled modifier is put on this view alone.
        const View first =
            toggleStyle(
                View(Toggle{switchPreviewText(isOn.get() ? "On" : "Off", VurizDesignTokens::VurizTextStyle::regular17(),
                                              TextExt::ForegroundColor::primary()),
                            isOn.binding()}),
                TintToggleStyle::vurizSwitch())
                .disabled(isDisabled.get());
        // Bound to the flag that disables the first switch, and never disabled itself, so the user
        // can always turn the first one back on.
        const View second =
            toggleStyle(View(Toggle{switchPreviewText("Disable the switch above",
                                                      VurizDesignTokens::VurizTextStyle::semiboldRounded13(),
                                                      TextExt::ForegroundColor::secondary()),
                                    isDisabled.binding()}),
                        TintToggleStyle::vurizSwitch());
        return VStack({.alignment = HorizontalAlignment::leading, .spacing = 8}, {first, second});
    }
};

View switchDarkSample() {
    // The enabled pair stands above the disabled one. The dark scheme is set outside the
    // background, so the surface and the switches on it take their dark colours together; set
    // further in, it would leave the surface in the page's own scheme.
    return VStack({.alignment = HorizontalAlignment::leading, .spacing = 12},
                  {VurizSwitchStatesShowcase{}, View(VurizSwitchStatesShowcase{}).disabled(true)})
        .padding(16)
        .frame(FlexibleFrame{.maxWidth = infinity, .alignment = Alignment::leading()})
        .background(RoundedRectangle(16, RoundedCornerStyle::continuous)
                        .fill(VurizDesignTokens::VurizColor::lightF4F6F9Dark090A0BAlt2().color()))
        .transformEnvironment([](EnvironmentValues& environment) { environment.colorScheme = ColorScheme::dark; });
}

View switchPreviewPage() {
    // The interactive section and the dark one hold a single item each and pass it directly; the
    // states section has two items and needs a group to hold them. The disabled item reuses the
    // enabled one's view, so the two can't drift apart.
    return DesignSystemShowcase{Group({
        ShowcaseSection{"Interactive", ShowcaseItem{"Tap to toggle", std::nullopt, VurizSwitchInteractiveShowcase{}}},
        ShowcaseSection{"States", Group({
                                      ShowcaseItem{"Off / On — enabled", std::nullopt, VurizSwitchStatesShowcase{}},
                                      ShowcaseItem{"Off / On — disabled", std::nullopt,
                                                   View(VurizSwitchStatesShowcase{}).disabled(true)},
                                  })},
        ShowcaseSection{"Dark", ShowcaseItem{"Off / On — enabled, then disabled", std::nullopt, switchDarkSample()}},
    })};
}

struct TintToggleStyleDebugPreview_DebugScreenPreview {
    // Builds the page anew on each call and erases its type.
    static View makeView() { return AnyView(switchPreviewPage()); }
    static std::string previewName() { return "Design System - Switch"; }
    static std::string sectionName() { return "Design System"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::TintToggleStyleDebugPreview() {
    // Registers under a string that is kept by hand in step with the type's name.
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::TintToggleStyleDebugPreview_DebugScreenPreview>(
        "TintToggleStyleDebugPreview_DebugScreenPreview");
}
