// ContentTransition: how a view's content changes when its value changes in place (a number
// rolling to its new value rather than fading). Recorded on the view as an inspectable modifier;
// like other animations here it is not interpolated.
//   contentTransition(Text("12"), ContentTransition::numericText(NumericDirection::up))
#pragma once

#include <optional>
#include <string_view>

#include "DeclarativeUI/Modifier.h"
#include "DeclarativeUI/View.h"

namespace DeclarativeUI {

// Which way a numeric text rolls.
enum class NumericDirection {
    up,    // digits roll as when counting up
    down,  // digits roll as when counting down
};

struct ContentTransition {
    enum class Kind {
        identity,     // no transition
        opacity,      // the old content fades into the new
        interpolate,  // shapes and colours blend
        numericText,  // digits roll to their new values
    };
    Kind kind = Kind::opacity;
    // For numericText: the direction, none to follow the value's change.
    std::optional<NumericDirection> direction;

    static ContentTransition identity() { return {Kind::identity, std::nullopt}; }
    static ContentTransition opacity() { return {Kind::opacity, std::nullopt}; }
    static ContentTransition interpolate() { return {Kind::interpolate, std::nullopt}; }
    static ContentTransition numericText(std::optional<NumericDirection> direction = std::nullopt) {
        return {Kind::numericText, direction};
    }
    friend bool operator==(const ContentTransition&, const ContentTransition&) = default;
};

struct ContentTransitionModifier final : Modifier {
    ContentTransition transition;
    explicit ContentTransitionModifier(ContentTransition t) : transition(t) {}
    std::string_view name() const override { return "contentTransition"; }
};

// Returns `view` with its content transition set.
View contentTransition(const View& view, ContentTransition transition);

}  // namespace DeclarativeUI
