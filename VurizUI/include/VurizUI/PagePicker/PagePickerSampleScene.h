// A page-picker scene of the kind a host's "PagePicker" storyboard holds: a tab row of three buttons
// 24 points apart and three page containers filling the view. For previews and tests.
#pragma once

#include <memory>

#include "Foundation/Bundle.h"
#include "VurizUI/PagePicker/PagePickerVC.h"

namespace VurizUI::PagePickerSampleScene {

// The picker's scene identifier: its class name.
inline constexpr const char* identifier = "PagePickerVC";

// Registers the storyboard "PagePicker" with the picker's scene in `bundle` (null: the main bundle).
void registerStoryboard(const std::shared_ptr<Foundation::Bundle>& bundle = nullptr);

// Makes a picker from the registered scene through a creator that calls its constructor.
std::shared_ptr<PagePickerVC> instantiate(std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics,
                                          PagePickerVC::MakePage makePage,
                                          VurizLocalization::VurizLocalizationKey navigationTitleKey,
                                          const std::shared_ptr<Foundation::Bundle>& bundle = nullptr);

}  // namespace VurizUI::PagePickerSampleScene
