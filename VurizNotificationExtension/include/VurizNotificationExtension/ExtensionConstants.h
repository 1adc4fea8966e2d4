// The notification extension's build flags, handed to the environment layer at start.
//
//   VurizNotificationExtension::registerMainAppValues();   // first thing in main
#pragma once

#include "VurizEnvironment/VurizMainAppValues.hpp"

namespace VurizNotificationExtension {

// Returns the build flags of this program: production, release.
VurizEnvironment::VurizMainAppValues mainAppValues();
// Registers `mainAppValues` with the environment layer. Returns false when the flags were already read.
bool registerMainAppValues();

}  // namespace VurizNotificationExtension
