// VurizMainAppValues: the four build flags a hosting program supplies, and how it supplies them.
//
// The module's namespace `VurizEnvironment` is the build-environment namespace itself: its nested
// types (`VurizEnvironment::Environment`, `VurizEnvironment::Market`, …) and its operations
// (`VurizEnvironment::isDevBuild()`, `VurizEnvironment::appGroupIdentifier()`, …) are declared
// directly in it, so the module and the namespace are one and the same name.
//
// Each program registers a provider before the flags are first read (at the top of `main`). The
// flags are read once per process; a registration after that first read has no effect.
//
//   VurizEnvironment::registerMainAppValuesProvider([] { return VurizMainAppValues{.isProduction = true}; });
#pragma once

namespace VurizEnvironment {

// The build flags of the hosting program. Nothing checks that exactly one of the first three is
// set; `currentEnvironment()` defines what any combination means.
struct VurizMainAppValues {
    bool isDev = false;         // the build talks to the development back end
    bool isStaging = false;     // the build talks to the staging back end
    bool isProduction = false;  // the build talks to the production back end
    bool isDebug = false;       // the build is a debug build

    friend bool operator==(const VurizMainAppValues&, const VurizMainAppValues&) = default;
};

// A program's source of build flags: returns the flags of the program.
using VurizMainAppValuesProviding = VurizMainAppValues (*)();

// Registers the program's provider. Returns false (and changes nothing) when the flags were already
// read in this process. Thread-safe.
bool registerMainAppValuesProvider(VurizMainAppValuesProviding provider);

}  // namespace VurizEnvironment
