// The search for the library's resource bundle, with its inputs made explicit so that tests can
// run each stage on fixture folders.
#pragma once

#include "VurizLocalization/Export.h"

#include <functional>
#include <memory>
#include <vector>

namespace Foundation {
class Bundle;
}

namespace VurizLocalization::detail {

struct ResourceBundleSearch {
    std::shared_ptr<Foundation::Bundle> mainBundle;                  // the running program's bundle
    std::vector<std::shared_ptr<Foundation::Bundle>> loadedBundles;  // all loaded bundles
    std::vector<std::shared_ptr<Foundation::Bundle>> frameworks;     // all loaded framework bundles
    std::shared_ptr<Foundation::Bundle> codeBundle;                  // the bundle holding this library's code
};

// Returns the library's resource bundle (located once, at the first call), without copying it.
const std::shared_ptr<Foundation::Bundle>& libraryBundle();

// Returns the inputs of the running process.
ResourceBundleSearch currentResourceBundleSearch();

// Returns the resource bundle "VurizLocalization_VurizLocalization.bundle" from the main bundle's
// resource folder, the code bundle's resource folder or the main bundle's folder (absent
// candidates skipped); stops the process with "unable to find bundle named
// VurizLocalization_VurizLocalization" when none opens.
VURIZ_LOCALIZATION_EXPORT std::shared_ptr<Foundation::Bundle> packageResourceBundle(const ResourceBundleSearch& search);

// Returns the first bundle found by the host-application stage, the loaded-bundle stage (loaded
// bundles, then frameworks) and the package stage, in this order.
VURIZ_LOCALIZATION_EXPORT std::shared_ptr<Foundation::Bundle> locateResourceBundle(const ResourceBundleSearch& search);
// The same search, with the inputs of the later stages gathered by `search` only when the
// host-application stage (which needs only `mainBundle`) finds nothing: a host (an app extension)
// finds the bundle without listing the loaded code and resolving the library's own path.
VURIZ_LOCALIZATION_EXPORT std::shared_ptr<Foundation::Bundle> locateResourceBundle(
    const std::shared_ptr<Foundation::Bundle>& mainBundle, const std::function<ResourceBundleSearch()>& search);

}  // namespace VurizLocalization::detail
