// The two notification names the localization library declares. The library posts neither;
// observers of "applicationLanguageDidChange" refresh language-dependent state when the main app
// posts it.
//   center.addObserver(VurizLocalization::NotificationNameExt::applicationLanguageDidChange(), queue,
//   handler);
#pragma once

#include <VurizLocalization/Export.h>

#include "Foundation/NotificationCenter.h"

namespace VurizLocalization::NotificationNameExt {

// Returns the name "applicationLanguageDidChange" (made once, at the first call).
VURIZ_LOCALIZATION_EXPORT const Foundation::Notification::Name& applicationLanguageDidChange();
// Returns the name "languagePairDidChange" (made once, at the first call).
VURIZ_LOCALIZATION_EXPORT const Foundation::Notification::Name& languagePairDidChange();

}  // namespace VurizLocalization::NotificationNameExt
