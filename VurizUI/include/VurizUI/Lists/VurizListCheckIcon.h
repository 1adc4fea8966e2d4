// VurizListCheckIcon: a row accessory — a white checkmark on a 24-point circle, green when checked
// and grey when not (the checkmark is drawn in both states).
//
// For accessibility it is one element: labelled with the given text, or hidden when there is none.
// It adds no state or trait; the row or button around it supplies the interaction. A change of state
// is not animated.
//   VurizListCheckIcon(true, VurizLocalizationKey::alreadyLocalized("Done"))
#pragma once

#include <optional>

#include "DeclarativeUI/View.h"
#include "VurizLocalization/VurizLocalizationKey.h"

namespace VurizUI {

struct VurizListCheckIcon {
    VurizListCheckIcon(bool isChecked, std::optional<VurizLocalization::VurizLocalizationKey> accessibilityLabel)
        : isChecked(isChecked), accessibilityLabel(std::move(accessibilityLabel)) {}

    DeclarativeUI::View body() const;

    bool isChecked;
    std::optional<VurizLocalization::VurizLocalizationKey> accessibilityLabel;
};

}  // namespace VurizUI
