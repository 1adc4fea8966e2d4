// WidgetBundle: the widgets and live activities an extension offers, in gallery order.
//
// A widget is any type with a `body()` returning its configuration: a home-screen widget's
// `WidgetConfiguration` or a live activity's `ActivityConfiguration` (`Widget` concept); a bundle is
// any type with a `body()` returning the list of `AnyWidget`. Entries that exist only from some
// system version on are wrapped with `limitedAvailability`, which contributes nothing on older
// systems (read from Foundation::ProcessInfo). `widgetBundleMain` (WidgetHost.h) runs a bundle.
//
//   struct MyBundle { std::vector<AnyWidget> body() const { return widgets(StreakWidget{}); } };
#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Foundation/ProcessInfo.h"
#include "WidgetKit/ActivityConfiguration.h"
#include "WidgetKit/WidgetConfiguration.h"

namespace WidgetKit {

// A widget: a type whose body is its configuration (a home-screen widget or a live activity).
template <class W>
concept Widget = requires(const W& w) {
    { w.body() } -> std::convertible_to<WidgetConfiguration>;
} || requires(const W& w) {
    { w.body() } -> std::convertible_to<ActivityConfiguration>;
};

// One entry of a bundle's body: a home-screen widget or a live activity.
class AnyWidget {
public:
    AnyWidget(WidgetConfiguration configuration) : value_(std::move(configuration)) {}    // NOLINT(implicit)
    AnyWidget(ActivityConfiguration configuration) : value_(std::move(configuration)) {}  // NOLINT(implicit)
    template <Widget W>
    AnyWidget(const W& widget) : value_(widget.body()) {}  // NOLINT(implicit)

    // Returns the home-screen widget's configuration, or null for another kind of entry.
    const WidgetConfiguration* asWidgetConfiguration() const { return std::get_if<WidgetConfiguration>(&value_); }
    // Returns the live activity's configuration, or null for another kind of entry.
    const ActivityConfiguration* asActivityConfiguration() const { return std::get_if<ActivityConfiguration>(&value_); }
    // Returns the kind the entry is found by.
    std::string kind() const;

private:
    std::variant<WidgetConfiguration, ActivityConfiguration> value_;
};

// A widget bundle: a type whose body lists its entries.
template <class B>
concept WidgetBundle = requires(const B& b) {
    { b.body() } -> std::convertible_to<std::vector<AnyWidget>>;
};

// Returns `entry` on systems at `minimum` or later, else nothing (the limited-availability form of
// a bundle entry).
std::optional<AnyWidget> limitedAvailability(Foundation::OperatingSystemVersion minimum, AnyWidget entry);

// Returns the list of entries, skipping absent ones: widgets(StreakWidget{}, limitedAvailability(…)).
template <class... Entries>
std::vector<AnyWidget> widgets(Entries&&... entries) {
    std::vector<AnyWidget> list;
    auto add = [&list](auto&& entry) {
        if constexpr (requires { entry.has_value(); }) {
            if (entry) list.push_back(*entry);
        } else {
            list.push_back(AnyWidget(entry));
        }
    };
    (add(std::forward<Entries>(entries)), ...);
    return list;
}

}  // namespace WidgetKit
