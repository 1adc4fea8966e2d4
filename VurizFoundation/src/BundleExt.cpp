/*
 * Finds a bundle's localized display name and resolves resource names that may carry a path and an
 * extension.
 */
#include "VurizFoundation/BundleExt.h"

#include <string_view>

namespace VurizFoundation::BundleExt {
namespace {

constexpr std::string_view kFallbackDisplayName = "Vuriz";

}  // namespace

std::string displayName(const Foundation::Bundle& bundle) {
    for (const auto& localization : bundle.preferredLocalizations()) {
        const auto table = bundle.stringsTable("InfoPlist", localization);
        if (!table) continue;
        const auto it = table->find("CFBundleDisplayName");
        // The first localization that has a table decides: if the key is missing there, the
        // fallback is returned and later localizations are not tried.
        return it == table->end() ? std::string(kFallbackDisplayName) : it->second;
    }
    return std::string(kFallbackDisplayName);
}

std::optional<Foundation::URL> urlForResourceNamed(const Foundation::Bundle& bundle,
                                                   const std::optional<std::string>& name) {
    if (!name) return std::nullopt;
    const std::string_view full = *name;
    // The extension follows the last dot of the last path component, unless that dot starts it.
    const auto slash = full.rfind('/');
    const auto componentStart = slash == std::string_view::npos ? 0 : slash + 1;
    const auto dot = full.rfind('.');
    // A dot in a directory name or at the start of the file name marks no extension: "a.b/c" and
    // ".profile" are looked up whole, while "img/logo.png" splits into "img/logo" and "png".
    if (dot == std::string_view::npos || dot <= componentStart) return bundle.urlForResource(full, "");
    return bundle.urlForResource(full.substr(0, dot), full.substr(dot + 1));
}

}  // namespace VurizFoundation::BundleExt
