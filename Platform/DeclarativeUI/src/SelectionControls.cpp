/*
 * Builds toggles and picker rows out of stacks, shapes and buttons. A toggle looks up its style in
 * the environment and falls back to the switch, while styles set around it form a chain from the
 * innermost outwards. The controls keep no state: a tap writes the toggle's binding or calls the
 * picker's callback, and the look is computed from the current value when the body is built.
 */
#include "DeclarativeUI/SelectionControls.h"

#include "DeclarativeUI/Accessibility.h"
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

ToggleStyle::~ToggleStyle() = default;

View detail::toggleStyleErased(const View& view, std::shared_ptr<const ToggleStyle> style) {
    return view.transformEnvironment([style = std::move(style)](EnvironmentValues& environment) {
        // Links the new style to the one already set outside, so that the outer style can be put
        // back inside this style's own body.
        environment.set<ToggleStyleKey>(std::make_shared<const ToggleStyleKey::Entry>(
            ToggleStyleKey::Entry{style, environment.get<ToggleStyleKey>()}));
    });
}

View labelsHidden(const View& view) {
    return view.transformEnvironment([](EnvironmentValues& environment) { environment.set<LabelsHiddenKey>(true); });
}

// With style A set outside style B, the toggle is drawn by B, a toggle inside B's body by A, and
// one inside A's body by the switch. Without this step a style whose body contains a Toggle would
// call itself without end.
View Toggle::body(Context& context) const {
    const ToggleStyleConfiguration configuration{label, isOn};
    const auto entry = context.environment().get<ToggleStyleKey>();
    if (!entry) return SwitchToggleStyle{}.makeBody(configuration, context);
    // The style's body sees the style outside it.
    return entry->style->makeBody(configuration, context)
        .transformEnvironment(
            [outer = entry->outer](EnvironmentValues& environment) { environment.set<ToggleStyleKey>(outer); });
}

View SwitchToggleStyle::makeBody(const ToggleStyleConfiguration& configuration, Context& context) const {
    const auto& environment = context.environment();
    const bool on = configuration.isOn.get();
    // The knob has a size of its own, so that the stack's alignment moves it to the leading end
    // (off) or the trailing end (on) of the track.
    constexpr CGFloat kKnobInset = 2;
    // The knob and its inset on both sides fill the track's height exactly: a height of 30 would
    // give a knob of 26.
    constexpr CGFloat kKnobDiameter = toggleSwitchSize.height - 2 * kKnobInset;
    // Off, the track is the platform's fill colour: a stronger veil in dark mode, so it shows on a dark page.
    View track = ZStack(on ? Alignment::trailing() : Alignment::leading(),
                        {
                            Capsule().fill(on ? environment.tint.value_or(Color(52 / 255.0, 199 / 255.0, 89 / 255.0))
                                              : Color::adaptive(Color(120 / 255.0, 120 / 255.0, 128 / 255.0, 0.16),
                                                                Color(120 / 255.0, 120 / 255.0, 128 / 255.0, 0.36))),
                            Circle()
                                .fill(Color::white())
                                .shadow(Color(0, 0, 0, 0.15), 2, 0, 1)
                                .frame(kKnobDiameter, kKnobDiameter)
                                .padding(kKnobInset),
                        })
                     .frame(toggleSwitchSize.width, toggleSwitchSize.height)
                     .opacity(environment.isEnabled ? 1 : 0.5);
    auto binding = configuration.isOn;
    // With labels hidden the spacer goes as well, so the control is only as wide as its track.
    View row = environment.get<LabelsHiddenKey>() ? track : HStack({configuration.label, Spacer(), track});
    // Reads the binding at the time of the tap, so it flips the current value and not the one this
    // row was drawn with.
    return Button([binding] { binding.set(!binding.get()); }, row)
        .buttonStyle(ControlRowStyle{})
        .accessibilityValue(on ? "1" : "0");
}

// Only draws the row and has no action of its own. The tint colours the chosen value and the
// chevron, not the title.
View detail::pickerRow(const std::string& title, const std::string& selectedLabel, Context& context) {
    const Color accent = context.environment().tint.value_or(Color::accentColor());
    return HStack({
        Text(title),
        Spacer(),
        HStack({.spacing = 4}, {Text(selectedLabel), Image::systemName("chevron.down").font(Font::caption())})
            .foregroundColor(accent),
    });
}

// Each segment is a button that reports its index, the selected one included. If `selected` is
// past the last label, no segment is highlighted. The title is not drawn and serves as the
// accessibility label.
View detail::segmentedPicker(const std::string& title, const std::vector<std::string>& labels, std::size_t selected,
                             std::function<void(std::size_t)> select) {
    std::vector<View> segments;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const bool isSelected = i == selected;
        // The unlimited width lets the segments share the row evenly instead of each hugging its
        // text.
        View label = Text(labels[i])
                         .font(isSelected ? Font::footnote().weight(Font::Weight::semibold) : Font::footnote())
                         .lineLimit(1)
                         .frame(FlexibleFrame{.maxWidth = infinity, .minHeight = 28});
        if (isSelected) {
            label =
                label.background(RoundedRectangle(7)
                                     .fill(Color::adaptive(Color::white(), Color(99 / 255.0, 99 / 255.0, 102 / 255.0)))
                                     .shadow(Color(0, 0, 0, 0.12), 4, 0, 2));
        }
        // The index is captured by value, since the loop variable has moved on by the time of a
        // tap.
        View segment = Button([select, i] { select(i); }, std::move(label)).buttonStyle(ControlRowStyle{});
        segments.push_back(isSelected ? segment.accessibilityAddTraits(AccessibilityTraits::isSelected()) : segment);
    }
    return HStack({.spacing = 0}, std::move(segments))
        .padding(2)
        .background(RoundedRectangle(9).fill(Color(118 / 255.0, 118 / 255.0, 128 / 255.0, 0.12)))
        .accessibilityLabel(title);
}

}  // namespace DeclarativeUI
