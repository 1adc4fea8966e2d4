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
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/State.h"
#include "DeclarativeUI/View.h"

namespace DeclarativeUI {

// The switch of a toggle: 51 × 31 points.
inline constexpr CGSize toggleSwitchSize{51, 31};

struct Toggle {
    View label;
    Binding<bool> isOn;
    // A button over the whole row: the label, a flexible space and the switch (green track with the
    // knob at the trailing end when on, grey with the knob leading when off). Accessibility value
    // "1" or "0".
    View body(Context& context) const;
};

// How a picker shows its options.
enum class PickerStyle {
    menu,       // the title and the selected option's label with a menu indicator
    segmented,  // every option side by side in a rounded track (the title is not shown)
};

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
            return detail::segmentedPicker(title, labels, selected, [binding = selection, values = options](std::size_t i) {
                binding.set(values[i].first);
            });
        }
        std::string label;
        for (const auto& [value, text] : options) {
            if (value == current) label = text;
        }
        return detail::pickerRow(title, label, context);
    }
};

}  // namespace DeclarativeUI
