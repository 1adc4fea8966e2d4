// The widget host links every system library it calls the ordinary way (see
// TestSupport/DynamicLinking.h): without one it stops at start with the loader's message.
#include <gtest/gtest.h>

#include "TestSupport/DynamicLinking.h"

namespace {

TEST(WidgetHostLinking, NeedsEveryLibraryItCalls) {
    const auto linking = TestSupport::DynamicLinking::read(VURIZ_WIDGET_EXTENSION_PROGRAM);
    EXPECT_EQ(linking.faults({
                  {"libplist-2.0.so", "plist_from_memory"},
                  {"liburiparser.so", "uriParseSingleUriExA"},
                  {"libcurl.so", "curl_easy_init"},
                  {"libicuuc.so", "6Locale15createCanonical"},
                  {"libicui18n.so", "10DateFormat22createDateTimeInstance"},
                  {"libVurizLocalization.so", "17VurizLocalization"},
              }),
              std::vector<std::string>{});
}

}  // namespace
