// StreakWidgetEntry: what the streak widget shows at one moment — the streak model as read from the
// app group and rolled forward to the day of `date`, and whether the learner was signed out then.
#pragma once

#include <optional>
#include <tuple>

#include "Foundation/Coding.h"
#include "Foundation/Date.h"
#include "SharedModels/StreakWidgetViewModel.hpp"

namespace VurizWidgetExtension {

struct StreakWidgetEntry {
    // The moment the entry was built.
    Foundation::Date date;
    // The model, rolled forward; none when nothing readable was stored.
    std::optional<SharedModels::StreakWidgetViewModel> streak;
    // The signed-out rule's answer when the entry was built.
    bool isSignedOut = false;

    static constexpr auto codingFields() {
        using E = StreakWidgetEntry;
        using Foundation::field;
        return std::tuple{field("date", &E::date), field("streak", &E::streak), field("isSignedOut", &E::isSignedOut)};
    }
};

}  // namespace VurizWidgetExtension
