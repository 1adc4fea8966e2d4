// Finding a module's resource bundle ("<Module>_<Module>.bundle").
//
// The search tries, in order: the main bundle's resource folder, the resource folder of the bundle
// that holds the module's own code, and the main bundle's own folder; the first folder that holds a
// bundle of that name wins and absent candidates are skipped. Callers that cannot go on without
// their bundle stop the process with "unable to find bundle named <name>".
//   auto bundle = findResourceBundle("VurizUI_VurizUI", ResourceBundleCandidates::forCode(&marker));
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "Foundation/Bundle.h"
#include "Foundation/URL.h"

namespace VurizDesignTokens {

struct ResourceBundleCandidates {
    std::optional<Foundation::URL> mainResourceURL;    // the main bundle's resource folder
    std::optional<Foundation::URL> moduleResourceURL;  // the resource folder of the module's code bundle
    std::optional<Foundation::URL> mainBundleURL;      // the main bundle's own folder

    // Returns the candidates of the running program for a module whose code contains `codeAddress`.
    static ResourceBundleCandidates forCode(const void* codeAddress);
};

// Returns the bundle "<bundleName>.bundle" from the first candidate folder that holds it, or null.
std::shared_ptr<Foundation::Bundle> findResourceBundle(std::string_view bundleName,
                                                       const ResourceBundleCandidates& candidates);

namespace BundleExt {

// Returns the design tokens' resource bundle "VurizDesignTokens_VurizDesignTokens", found on first
// use and kept for the life of the process. Stops the process with "unable to find bundle named
// VurizDesignTokens_VurizDesignTokens" when no candidate holds it.
const Foundation::Bundle& vurizDesignTokens();

}  // namespace BundleExt
}  // namespace VurizDesignTokens
