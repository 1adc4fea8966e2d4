// WidgetsEnum: the home-screen widget kinds, each with the kind string it is registered under.
//
//   kind(WidgetsEnum::streak) == "streak"
#pragma once

#include <string_view>

namespace SharedModels {

enum class WidgetsEnum {
    courseUpNext,  // the learner's current course day ("courseUpNext")
    streak,        // the streak and its recent days ("streak")
};

// Returns the kind string under which the widget is registered.
constexpr std::string_view kind(WidgetsEnum widget) {
    switch (widget) {
        case WidgetsEnum::courseUpNext:
            return "courseUpNext";
        case WidgetsEnum::streak:
            return "streak";
    }
    return {};
}

}  // namespace SharedModels
