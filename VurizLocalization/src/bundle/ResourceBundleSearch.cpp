/*
 * Finds the library's resource bundle by trying places in a fixed order and keeping the first that
 * opens. An app extension first looks in its host application, then come folders in and beside
 * loaded bundles and frameworks, and last the package locations, where failure is fatal. The
 * result is held in a function-local static, so later calls through vurizLocalization() reuse it
 * without searching again.
 */
#include "bundle/ResourceBundleSearch.h"

#include "VurizLocalization/BundleExt.h"

#include "Foundation/Bundle.h"
#include "Foundation/FatalError.h"
#include "Foundation/URL.h"
#include "Foundation/Unicode.h"

#include <optional>
#include <string>

namespace VurizLocalization {

namespace {

// Marks this library's code: the bundle that holds it is the library's own.
void bundleFinder() {}

std::string bundleFileName(std::string_view name) { return std::string(name) + ".bundle"; }

}  // namespace

namespace detail {

const std::shared_ptr<Foundation::Bundle>& libraryBundle() {
    // Initialised once, even when several threads make the first call together. The gathering
    // function is passed uncalled, so its cost is paid only if the host stage finds nothing.
    static const std::shared_ptr<Foundation::Bundle> bundle =
        locateResourceBundle(Foundation::Bundle::main(), currentResourceBundleSearch);
    return bundle;
}

// The address of bundleFinder identifies the binary this code was linked into, which can differ
// from the main program when the library is loaded dynamically.
ResourceBundleSearch currentResourceBundleSearch() {
    return {
        .mainBundle = Foundation::Bundle::main(),
        .loadedBundles = Foundation::Bundle::allBundles(),
        .frameworks = Foundation::Bundle::allFrameworks(),
        .codeBundle = Foundation::Bundle::containingAddress(reinterpret_cast<const void*>(&bundleFinder)),
    };
}

// Candidate order is priority order. The main bundle's resource folder comes before the code
// bundle's, and the main bundle's own folder is the last resort.
std::shared_ptr<Foundation::Bundle> packageResourceBundle(const ResourceBundleSearch& search) {
    std::vector<Foundation::URL> candidates;
    if (search.mainBundle) {
        if (auto url = search.mainBundle->resourceURL()) candidates.push_back(*url);
    }
    if (search.codeBundle) {
        if (auto url = search.codeBundle->resourceURL()) candidates.push_back(*url);
    }
    if (search.mainBundle) candidates.push_back(search.mainBundle->bundleURL());
    const std::string fileName = bundleFileName(BundleExt::resourceBundleName);
    for (const auto& candidate : candidates) {
        if (auto bundle = Foundation::Bundle::atURL(candidate.appendingPathComponent(fileName))) return bundle;
    }
    Foundation::fatalError("unable to find bundle named VurizLocalization_VurizLocalization");
}

namespace {

std::shared_ptr<Foundation::Bundle> hostAppStage(const std::shared_ptr<Foundation::Bundle>& mainBundle) {
    if (!mainBundle) return nullptr;
    return BundleExt::hostAppResourceBundle(BundleExt::resourceBundleName, mainBundle->bundleURL());
}

}  // namespace

std::shared_ptr<Foundation::Bundle> locateResourceBundle(const std::shared_ptr<Foundation::Bundle>& mainBundle,
                                                         const std::function<ResourceBundleSearch()>& search) {
    if (auto bundle = hostAppStage(mainBundle)) return bundle;
    return locateResourceBundle(search());
}

std::shared_ptr<Foundation::Bundle> locateResourceBundle(const ResourceBundleSearch& search) {
    // Repeats the host stage for callers that pass a ready-made search. When reached from the
    // overload above, that stage has already found nothing for its main bundle.
    if (auto bundle = hostAppStage(search.mainBundle)) return bundle;
    std::vector<std::shared_ptr<Foundation::Bundle>> loaded = search.loadedBundles;
    // Frameworks go after the loaded bundles, so a match near a loaded bundle wins.
    loaded.insert(loaded.end(), search.frameworks.begin(), search.frameworks.end());
    if (auto bundle = BundleExt::loadedResourceBundle(BundleExt::resourceBundleName, loaded)) return bundle;
    return packageResourceBundle(search);
}

}  // namespace detail

namespace BundleExt {

std::shared_ptr<Foundation::Bundle> vurizLocalization() { return detail::libraryBundle(); }

std::shared_ptr<Foundation::Bundle> hostAppResourceBundle(std::string_view named,
                                                          const Foundation::URL& mainBundleURL) {
    // Only extensions have a host to look in; other main bundles leave this stage at once.
    if (!Foundation::Unicode::canonicallyEquivalent(mainBundleURL.pathExtension(), "appex")) return nullptr;
    // Two levels up from the extension is the application: "Host.app/PlugIns/Share.appex" gives
    // "Host.app", and the bundle is looked for directly inside it.
    const Foundation::URL host = mainBundleURL.deletingLastPathComponent().deletingLastPathComponent();
    return Foundation::Bundle::atURL(host.appendingPathComponent(bundleFileName(named)));
}

std::shared_ptr<Foundation::Bundle> loadedResourceBundle(
    std::string_view named, const std::vector<std::shared_ptr<Foundation::Bundle>>& bundles) {
    const std::string fileName = bundleFileName(named);
    for (const auto& bundle : bundles) {
        if (!bundle) continue;
        std::vector<Foundation::URL> candidates;
        if (auto resources = bundle->resourceURL()) candidates.push_back(*resources);
        // Also looks beside the bundle: for "/build/Tests.bundle" this adds "/build". A bundle
        // without a resource folder still gets this candidate.
        candidates.push_back(bundle->bundleURL().deletingLastPathComponent());
        for (const auto& candidate : candidates) {
            if (auto found = Foundation::Bundle::atURL(candidate.appendingPathComponent(fileName))) return found;
        }
    }
    return nullptr;
}

}  // namespace BundleExt

}  // namespace VurizLocalization
