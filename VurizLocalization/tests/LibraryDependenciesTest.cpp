// The system libraries the localization library calls are linked the ordinary way: each is a needed
// library of the library's file, so a host without one stops at start with the loader's message
// (and a package built the usual way depends on it), rather than failing at its first call.
#include <gtest/gtest.h>

#include "TestSupport/DynamicLinking.h"

namespace {

TEST(LibraryDependencies, NeedsEveryLibraryItCalls) {
    const auto linking = TestSupport::DynamicLinking::read(VURIZ_LOCALIZATION_LIBRARY);
    EXPECT_EQ(linking.faults({
                  {"libplist-2.0.so", "plist_from_memory"},
                  {"liburiparser.so", "uriParseSingleUriExA"},
                  {"libicuuc.so", "6Locale15createCanonical"},
                  {"libicui18n.so", "10DateFormat22createDateTimeInstance"},
              }),
              std::vector<std::string>{});
}

}  // namespace
