// Selection controls: a toggle (a label and a switch) and a picker of one value among labelled
// options, in the platform's default styles.
//
// A toggle flips its binding when tapped. The default picker shows its title and the selected
// option's label with a menu indicator, in the tint colour; the stand-in has no menus, so a
// selection is made through the binding (tests find the Picker element and set it). The segmented
// style shows every option side by side, the selected one raised; a tap on a segment selects it.
//   View(Toggle{Text("Inverse"), inverse.binding()})
//   View(Picker<Size>{"Size", size.binding(), {{Size::small, "small"}, {Size::large, "large"}}})
//   View(Picker<Size>{"Size", size.binding(), options, PickerStyle::segmented})
//
// Toggle styles dress every toggle inside, as button styles dress buttons: a style is any value type
// with `View makeBody(const ToggleStyleConfiguration&) const` (or with a second `Context&`). Inside a
// style's body the style in effect is the one outside it, so `Toggle{configuration}` draws the toggle
// as it would have been drawn without this style (the switch unless another style was set).
//   toggleStyle(View(Toggle{Text("Wi-Fi"), on}), Tinted{});   labelsHidden(View(Toggle{Text(""), on}))
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/State.h"
#include "DeclarativeUI/View.h"

namespace DeclarativeUI {

// The switch of a toggle: 51 × 31 points.
inline constexpr CGSize toggleSwitchSize{51, 31};

// What a toggle style dresses.
struct ToggleStyleConfiguration {
    View label;
    Binding<bool> isOn;
};

struct Toggle {
    View label;
    Binding<bool> isOn;
    // The toggle rebuilt from a style's configuration (drawn by the style outside that style).
    static Toggle fromConfiguration(const ToggleStyleConfiguration& configuration) {
        return Toggle{configuration.label, configuration.isOn};
    }
    // The toggle style in effect dresses the toggle; without one, the switch (SwitchToggleStyle).
    View body(Context& context) const;
};

// How a picker shows its options.
enum class PickerStyle {
    menu,       // the title and the selected option's label with a menu indicator
    segmented,  // every option side by side in a rounded track (the title is not shown)
};

// The platform's switch: a button over the whole row of the label, a flexible space and a 51 × 31
// switch (the tint, green by default, with the knob at the trailing end when on; grey with the knob
// leading when off), dimmed while disabled. With labels hidden, the switch alone. Accessibility value
// "1" or "0".
struct SwitchToggleStyle {
    View makeBody(const ToggleStyleConfiguration& configuration, Context& context) const;
};

// A type-erased toggle style (made by `toggleStyle(view, value)`).
class ToggleStyle {
public:
    virtual ~ToggleStyle();
    virtual View makeBody(const ToggleStyleConfiguration& configuration, Context& context) const = 0;
    // Returns the unqualified name of the style's type.
    virtual std::string_view typeName() const = 0;
    // Returns the style value as S, or null when it is another style.
    template <class S>
    const S* as() const;
};

// The environment key holding the toggle style in effect and, behind it, the one outside it (null:
// none set, the switch).
struct ToggleStyleKey {
    struct Entry {
        std::shared_ptr<const ToggleStyle> style;
        std::shared_ptr<const Entry> outer;
    };
    using Value = std::shared_ptr<const Entry>;
    static Value defaultValue() { return nullptr; }
};

// Whether controls hide their labels (false unless `labelsHidden`).
struct LabelsHiddenKey {
    using Value = bool;
    static Value defaultValue() { return false; }
};

namespace detail {

template <class S>
class ToggleStyleBox final : public ToggleStyle {
public:
    explicit ToggleStyleBox(S s) : style(std::move(s)) {}
    View makeBody(const ToggleStyleConfiguration& c, Context& context) const override {
        if constexpr (requires { style.makeBody(c, context); }) {
            return View(style.makeBody(c, context));
        } else {
            return View(style.makeBody(c));
        }
    }
    std::string_view typeName() const override { return detail::typeName(typeid(S)); }
    S style;
};

View toggleStyleErased(const View& view, std::shared_ptr<const ToggleStyle> style);

}  // namespace detail

template <class S>
const S* ToggleStyle::as() const {
    auto* box = dynamic_cast<const detail::ToggleStyleBox<S>*>(this);
    return box ? &box->style : nullptr;
}

// Dresses every toggle inside `view` with `style`.
template <class S>
View toggleStyle(const View& view, S style) {
    return detail::toggleStyleErased(view, std::make_shared<const detail::ToggleStyleBox<S>>(std::move(style)));
}

// Hides the labels of the controls inside `view`: a toggle shows its switch alone.
View labelsHidden(const View& view);

namespace detail {
View pickerRow(const std::string& title, const std::string& selectedLabel, Context& context);
// Segments labelled `labels`, the one at `selected` raised (none when out of range); a tap on a
// segment calls `select` with its index.
View segmentedPicker(const std::string& title, const std::vector<std::string>& labels, std::size_t selected,
                     std::function<void(std::size_t)> select);
}  // namespace detail

template <class T>
struct Picker {
    std::string title;
    Binding<T> selection;
    std::vector<std::pair<T, std::string>> options;  // each value with its label, in menu order
    PickerStyle style = PickerStyle::menu;

    // The title, a flexible space, and the selected option's label (empty when the selection is none
    // of the options) with a menu indicator.
    View body(Context& context) const {
        const T current = selection.get();
        if (style == PickerStyle::segmented) {
            std::vector<std::string> labels;
            std::size_t selected = options.size();
            for (const auto& [value, text] : options) {
                if (value == current) selected = labels.size();
                labels.push_back(text);
            }
            return detail::segmentedPicker(
                title, labels, selected,
                [binding = selection, values = options](std::size_t i) { binding.set(values[i].first); });
        }
        std::string label;
        for (const auto& [value, text] : options) {
            if (value == current) label = text;
        }
        return detail::pickerRow(title, label, context);
    }
};

}  // namespace DeclarativeUI
