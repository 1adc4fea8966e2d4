// The UI kit's resource bundle "VurizUI_VurizUI.bundle".
#pragma once

#include "Foundation/Bundle.h"

namespace VurizUI::BundleExt {

// Returns the kit's resource bundle, found on first use (the main bundle's resource folder, the
// folder of the bundle holding the kit's code, then the main bundle's own folder) and kept for the
// life of the process; one search, whatever the number of threads asking at once. Stops the process
// with "unable to find bundle named VurizUI_VurizUI" when no candidate holds it.
const Foundation::Bundle& vurizUI();

}  // namespace VurizUI::BundleExt
