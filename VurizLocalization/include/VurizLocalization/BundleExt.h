// The library's resource bundle "VurizLocalization_VurizLocalization.bundle" and how it is found.
//
// `vurizLocalization()` locates the bundle once, at its first use, and keeps it: first beside the
// host application of an app extension (two folders above an ".appex" main bundle), then in the
// resource folder or beside each loaded bundle and framework, then in the main bundle's resource
// folder, the library's own folder and the main bundle's folder. When no stage finds it the process
// stops with "unable to find bundle named VurizLocalization_VurizLocalization".
//   auto bundle = VurizLocalization::BundleExt::vurizLocalization();
#pragma once

#include <VurizLocalization/Export.h>

#include <memory>
#include <string_view>
#include <vector>

namespace Foundation {
class Bundle;
class URL;
}  // namespace Foundation

namespace VurizLocalization::BundleExt {

// The bundle's name without its ".bundle" extension.
inline constexpr std::string_view resourceBundleName = "VurizLocalization_VurizLocalization";

// Returns the library's resource bundle (located once; see the file comment).
VURIZ_LOCALIZATION_EXPORT std::shared_ptr<Foundation::Bundle> vurizLocalization();

// Returns the bundle `named` + ".bundle" in the host application's bundle folder when
// `mainBundleURL` is an app extension (path extension "appex"); null otherwise or when none opens.
VURIZ_LOCALIZATION_EXPORT std::shared_ptr<Foundation::Bundle> hostAppResourceBundle(
    std::string_view named, const Foundation::URL& mainBundleURL);

// Returns the first bundle `named` + ".bundle" that opens in, for each bundle in order, its resource
// folder and then the folder that contains it; null when none does (or `bundles` is empty).
VURIZ_LOCALIZATION_EXPORT std::shared_ptr<Foundation::Bundle> loadedResourceBundle(
    std::string_view named, const std::vector<std::shared_ptr<Foundation::Bundle>>& bundles);

}  // namespace VurizLocalization::BundleExt
