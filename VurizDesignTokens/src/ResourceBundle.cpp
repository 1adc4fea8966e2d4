/*
 * Builds a short list of folders from the running program's bundles and probes each for a named
 * resource bundle. The address of a function compiled here identifies the bundle that holds the
 * module's code, which need not be the main one. The tokens' own bundle goes through this search
 * once and is then served from a static.
 */
#include "VurizDesignTokens/ResourceBundle.h"

#include <string>

#include "Foundation/FatalError.h"

namespace VurizDesignTokens {
namespace {

// The marker whose code address tells which bundle holds this module.
struct BundleFinder {
    static void marker() {}
};

}  // namespace

ResourceBundleCandidates ResourceBundleCandidates::forCode(const void* codeAddress) {
    ResourceBundleCandidates candidates;
    const std::shared_ptr<Foundation::Bundle> main = Foundation::Bundle::main();
    if (main) {
        candidates.mainResourceURL = main->resourceURL();
        candidates.mainBundleURL = main->bundleURL();
    }
    // With no containing bundle the field stays empty, and findResourceBundle passes over it.
    if (const auto module = Foundation::Bundle::containingAddress(codeAddress)) {
        candidates.moduleResourceURL = module->resourceURL();
    }
    return candidates;
}

std::shared_ptr<Foundation::Bundle> findResourceBundle(std::string_view bundleName,
                                                       const ResourceBundleCandidates& candidates) {
    const std::string folder = std::string(bundleName) + ".bundle";
    for (const auto* candidate :
         {&candidates.mainResourceURL, &candidates.moduleResourceURL, &candidates.mainBundleURL}) {
        if (!candidate->has_value()) continue;
        // For "A_B" this probes A_B.bundle inside the folder; a null result moves on to the next
        // one.
        if (auto bundle = Foundation::Bundle::atURL((*candidate)->appendingPathComponent(folder))) return bundle;
    }
    return nullptr;
}

const Foundation::Bundle& BundleExt::vurizDesignTokens() {
    // The static shares ownership, which keeps the returned reference valid.
    static const std::shared_ptr<Foundation::Bundle> bundle = [] {
        constexpr std::string_view name = "VurizDesignTokens_VurizDesignTokens";
        auto found = findResourceBundle(
            name, ResourceBundleCandidates::forCode(reinterpret_cast<const void*>(&BundleFinder::marker)));
        if (!found) Foundation::fatalError("unable to find bundle named " + std::string(name));
        return found;
    }();
    return *bundle;
}

}  // namespace VurizDesignTokens
