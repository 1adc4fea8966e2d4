// The system libraries the localization library calls are linked the ordinary way: each is a needed
// library of the library's file, so a host without one stops at start with the loader's message
// (and a package built the usual way depends on it), rather than failing at its first call.
#include <gtest/gtest.h>

#include "TestSupport/DynamicLinking.h"

namespace {

struct CalledLibrary {
    const char* library;   // the needed library's file name, up to its version
    const char* function;  // a function of it the localization library calls
};

TEST(LibraryDependencies, NeedsEveryLibraryItCalls) {
    const auto linking = TestSupport::DynamicLinking::read(VURIZ_LOCALIZATION_LIBRARY);
    for (const CalledLibrary& called : {
             CalledLibrary{"libplist-2.0.so", "plist_from_memory"},
             CalledLibrary{"liburiparser.so", "uriParseSingleUriExA"},
         }) {
        EXPECT_TRUE(linking.imports(called.function)) << called.function << " is not called directly";
        EXPECT_TRUE(linking.needs(called.library)) << called.library << " is not a needed library";
    }
}

}  // namespace
