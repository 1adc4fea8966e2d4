#include "system/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Foundation::detail::SharedLibrary;

TEST(SharedLibraryTest, CallsAFunctionOfAnOpenedLibrary) {
    const SharedLibrary library("libc.so.6");
    EXPECT_EQ(library.function<decltype(&::strlen)>("strlen")("three"), 5u);
}

// A header that renames its functions (as ICU's add the version: u_charType is u_charType_72) names
// the exported function through the macro, and so does the member.
#define vuriz_renamed_length strlen

TEST(SharedLibraryTest, LooksUpAFunctionByTheNameItsHeaderGivesIt) {
    struct Library {
        SharedLibrary library{"libc.so.6"};
        VURIZ_SHARED_LIBRARY_FUNCTION(vuriz_renamed_length)
    };
    EXPECT_EQ(Library().vuriz_renamed_length("three"), 5u);
}

TEST(SharedLibraryDeathTest, EndsTheProgramNamingWhatIsMissing) {
    struct Case {
        const char* soname;
        const char* function;
        const char* message;
    };
    const Case cases[] = {
        {"libvuriz-absent.so.0", "strlen", "cannot load the library libvuriz-absent\\.so\\.0: "},
        {"libc.so.6", "vuriz_absent_function", "the library libc\\.so\\.6 has no function vuriz_absent_function"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soname);
        EXPECT_DEATH(SharedLibrary(c.soname).function(c.function), c.message);
    }
}

}  // namespace
