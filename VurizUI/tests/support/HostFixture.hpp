// Helpers shared by the kit's view tests: hosts that measure text with the fixed-metric measurer (so
// sizes are numbers a test can assert), the frame of a found view, literal texts as keys, and the
// light and dark trait collections.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "CoreGraphics/CGGeometry.h"
#include "DeclarativeUI/TextMeasurer.h"
#include "DeclarativeUI/ViewHost.h"
#include "DeclarativeUI/ViewRef.h"
#include "UIKit/UITraitCollection.h"
#include "VurizLocalization/VurizLocalizationKey.h"

namespace VurizUI::Testing {

inline DeclarativeUI::ViewHost::Options fixedMetrics(DeclarativeUI::ProposedViewSize proposal = {}) {
    DeclarativeUI::ViewHost::Options options;
    options.proposal = proposal;
    options.textMeasurer = std::make_shared<const DeclarativeUI::FixedMetricTextMeasurer>();
    return options;
}

// The frame of a view a test looked up; a failure (and an empty frame) when it was not found or not laid out.
inline CoreGraphics::CGRect frameOf(const std::optional<DeclarativeUI::ViewRef>& ref) {
    if (!ref || !ref->frame()) {
        ADD_FAILURE() << "view not found or not laid out";
        return {};
    }
    return *ref->frame();
}

inline VurizLocalization::VurizLocalizationKey literalKey(std::string text) {
    return VurizLocalization::VurizLocalizationKey::alreadyLocalized(std::move(text));
}

inline const UIKit::UITraitCollection kLightTraits =
    UIKit::UITraitCollection::withUserInterfaceStyle(UIKit::UIUserInterfaceStyle::light);
inline const UIKit::UITraitCollection kDarkTraits =
    UIKit::UITraitCollection::withUserInterfaceStyle(UIKit::UIUserInterfaceStyle::dark);

}  // namespace VurizUI::Testing
