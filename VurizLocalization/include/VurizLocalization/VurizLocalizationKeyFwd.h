// Declares VurizLocalizationKey without its text-key catalogue, for headers that only name the
// type (parameters, return types, pointers). Include VurizLocalizationKey.h to use keys.
#pragma once

namespace VurizLocalization {

class VurizLocalizationKey;

}  // namespace VurizLocalization
