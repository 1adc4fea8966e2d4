// ScopedMainAppValues: makes the process read the given build flags for the guard's lifetime, then
// forgets them again (the next read starts over). For tests of code that depends on the build.
// The flags are process-wide: tests that use it must not run concurrently with each other.
//
//   VurizEnvironment::testing::ScopedMainAppValues flags({.isDev = true, .isDebug = true});
#pragma once

#include "VurizEnvironment/BuildEnvironment.hpp"

namespace VurizEnvironment::testing {

class ScopedMainAppValues {
public:
    explicit ScopedMainAppValues(VurizMainAppValues values) {
        current() = values;
        detail::resetMainAppValuesForTesting();
        registerMainAppValuesProvider([] { return current(); });
    }
    ~ScopedMainAppValues() { detail::resetMainAppValuesForTesting(); }
    ScopedMainAppValues(const ScopedMainAppValues&) = delete;
    ScopedMainAppValues& operator=(const ScopedMainAppValues&) = delete;

private:
    static VurizMainAppValues& current() {
        static VurizMainAppValues values;
        return values;
    }
};

}  // namespace VurizEnvironment::testing
