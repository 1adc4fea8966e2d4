// The system libraries the localization library calls are linked the ordinary way: each is a needed
// library of the library's file, so a host without one stops at start with the loader's message
// (and a package built the usual way depends on it), rather than failing at its first call. The
// library itself is named by its ABI version, as a packaged shared library is.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "TestSupport/DynamicLinking.h"

namespace {

TEST(LibraryDependencies, NeedsEveryLibraryItCalls) {
    const auto linking = TestSupport::DynamicLinking::read(VURIZ_LOCALIZATION_LIBRARY);
    EXPECT_EQ(linking.faults({
                  {"libplist-2.0.so", "plist_to_xml"},
                  {"liburiparser.so", "uriParseSingleUriExA"},
                  {"libicuuc.so", "6Locale15createCanonical"},
                  {"libicui18n.so", "10DateFormat22createDateTimeInstance"},
              }),
              std::vector<std::string>{});
}

// The file is libVurizLocalization.so.1 and says so (SONAME), the development link
// libVurizLocalization.so beside it names it, and a program linked through the link records the
// versioned name: a later incompatible libVurizLocalization.so.2 can then be installed beside it.
TEST(LibraryDependencies, IsNamedByItsABIVersionWithTheDevelopmentLinkBesideIt) {
    namespace fs = std::filesystem;
    const fs::path library = VURIZ_LOCALIZATION_LIBRARY;
    EXPECT_EQ(library.filename(), "libVurizLocalization.so.1");
    EXPECT_EQ(TestSupport::DynamicLinking::read(library).soname, "libVurizLocalization.so.1");
    const fs::path link = library.parent_path() / "libVurizLocalization.so";
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "libVurizLocalization.so.1");
    const auto thisProgram = TestSupport::DynamicLinking::read("/proc/self/exe");
    EXPECT_NE(std::ranges::find(thisProgram.neededLibraries, "libVurizLocalization.so.1"),
              thisProgram.neededLibraries.end());
    EXPECT_EQ(std::ranges::find(thisProgram.neededLibraries, "libVurizLocalization.so"),
              thisProgram.neededLibraries.end());
}

}  // namespace
