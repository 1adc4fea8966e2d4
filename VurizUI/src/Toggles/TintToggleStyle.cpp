#include "VurizUI/Toggles/TintToggleStyle.h"

#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "VurizDesignTokens/VurizColor.h"

namespace VurizUI {

using namespace DeclarativeUI;

TintToggleStyle TintToggleStyle::vurizSwitch() {
    return {VurizDesignTokens::VurizColor::light1C49FFDark1C49FF().color(),
            VurizDesignTokens::VurizColor::lightD1D8E4DarkD1D8E4().color()};
}

View TintToggleStyle::makeBody(const ToggleStyleConfiguration& configuration, Context& context) const {
    const View toggle = View(Toggle::fromConfiguration(configuration)).tint(onTint).fixedSize();
    if (configuration.isOn.get()) return toggle;
    // A hidden switch of the platform only gives the capsule the switch's track size, whatever it is.
    const View sizer =
        labelsHidden(toggleStyle(View(Toggle{Text(""), Binding<bool>::constant(false)}), SwitchToggleStyle{}))
            .fixedSize()
            .hidden()
            .background(Capsule(RoundedCornerStyle::continuous).fill(offTint));
    // The platform's switch fades itself when disabled; the capsule under it fades with it, or the
    // light off colour would show through the faded track and the disabled switch would stand out
    // more than an enabled one on a dark page.
    return toggle.background(sizer.opacity(context.environment().isEnabled ? 1 : 0.5), Alignment::trailing());
}

}  // namespace VurizUI
