// Bundle conveniences: the product's display name and resource look-up by full file name.
//
//   BundleExt::displayName(*Foundation::Bundle::main());                 // "Vuriz" unless localized
//   BundleExt::urlForResourceNamed(bundle, std::string("sound.mp3"));    // <bundle>/sound.mp3 if present
#pragma once

#include <optional>
#include <string>

#include "Foundation/Bundle.h"

namespace VurizFoundation::BundleExt {

// Returns "CFBundleDisplayName" of the bundle's localized information dictionary (the
// "InfoPlist" string table of its first preferred localization that has one); "Vuriz" when there
// is no such table, it is empty, or it lacks the key.
std::string displayName(const Foundation::Bundle& bundle);

// Returns the URL of the resource `name` given with its extension ("sound.mp3": base name "sound",
// type "mp3"; a name without extension has the empty type); none for none or a missing resource.
std::optional<Foundation::URL> urlForResourceNamed(const Foundation::Bundle& bundle,
                                                   const std::optional<std::string>& name);

}  // namespace VurizFoundation::BundleExt
