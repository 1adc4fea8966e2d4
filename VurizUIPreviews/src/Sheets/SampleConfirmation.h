// A confirmation sheet's model as the catalogue's pages build it: only what a sample sets, every other
// setting left out (no centre image, no analytics screen name or parameters, no appearance or swipe
// actions).
//   makeSampleConfirmationModel({.title = Key::alreadyLocalized("Delete this lesson?"), .buttons = buttons});
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "VurizAnalytics/AnalyticsProtocol.hpp"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "VurizUI/Sheets/ConfirmationBottomSheet.h"

namespace VurizUI {

struct SampleConfirmation {
    std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics;
    VurizLocalization::VurizLocalizationKey title;
    std::optional<VurizLocalization::VurizLocalizationKey> subtitle;
    // When set, the close button is offered and runs it.
    std::function<void()> closeAction;
    std::vector<BottomSheetButtonConfiguration> buttons;
    std::optional<std::string> accessibilityIdentifier;
    std::optional<std::string> closeButtonAccessibilityIdentifier;
};

inline std::shared_ptr<ConfirmationBottomSheetViewModel> makeSampleConfirmationModel(SampleConfirmation sample) {
    return std::make_shared<ConfirmationBottomSheetViewModel>(
        std::move(sample.analytics), std::move(sample.title), std::move(sample.subtitle), std::nullopt, nullptr,
        std::move(sample.closeAction), std::move(sample.buttons), std::nullopt, VurizAnalytics::AnalyticsParameters{},
        std::move(sample.accessibilityIdentifier), std::move(sample.closeButtonAccessibilityIdentifier), nullptr,
        nullptr);
}

}  // namespace VurizUI
