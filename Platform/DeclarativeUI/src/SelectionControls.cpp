#include "DeclarativeUI/SelectionControls.h"

#include "DeclarativeUI/ButtonStyle.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"

namespace DeclarativeUI {

namespace {

// The row is the control: it is drawn as is, whatever button style the surroundings set.
struct ControlRowStyle {
    View makeBody(const ButtonStyleConfiguration& configuration) const { return configuration.label; }
};

}  // namespace

View Toggle::body(Context&) const {
    const bool on = isOn.get();
    View track = ZStack(on ? Alignment::trailing() : Alignment::leading(),
                        {
                            Capsule().fill(on ? Color(52 / 255.0, 199 / 255.0, 89 / 255.0)
                                              : Color(120 / 255.0, 120 / 255.0, 128 / 255.0, 0.16)),
                            Circle().fill(Color::white()).shadow(Color(0, 0, 0, 0.15), 2, 0, 1).padding(2),
                        })
                     .frame(toggleSwitchSize.width, toggleSwitchSize.height);
    auto binding = isOn;
    return Button([binding] { binding.set(!binding.get()); }, HStack({label, Spacer(), track}))
        .buttonStyle(ControlRowStyle{})
        .accessibilityValue(on ? "1" : "0");
}

View detail::pickerRow(const std::string& title, const std::string& selectedLabel, Context& context) {
    const Color accent = context.environment().tint.value_or(Color::accentColor());
    return HStack({
        Text(title),
        Spacer(),
        HStack({.spacing = 4},
               {Text(selectedLabel), Image::systemName("chevron.down").font(Font::caption())})
            .foregroundColor(accent),
    });
}

}  // namespace DeclarativeUI
