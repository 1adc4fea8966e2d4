// The test driver runs every test program of the sanitized build with the sanitizers' options: the
// leak checker's suppressions file, UBSan's stack trace and ASan's whole-string checks. Without them
// an undefined behaviour is reported without the stack that names its test, and a string a C function
// is given is checked only as far as the function read it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizedBuild = true;
#else
constexpr bool kSanitizedBuild = false;
#endif
#else
constexpr bool kSanitizedBuild = false;
#endif

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

TEST(TestDriver, RunsEveryProgramWithTheSanitizersOptions) {
    if (!kSanitizedBuild) GTEST_SKIP() << "not a sanitized build";
    // The driver deals every program out in shards, one or more: a program run by hand has none of this.
    if (!std::getenv("GTEST_TOTAL_SHARDS")) GTEST_SKIP() << "not run by the test driver";
    EXPECT_NE(environmentValue("LSAN_OPTIONS").find("suppressions="), std::string::npos);
    EXPECT_NE(environmentValue("UBSAN_OPTIONS").find("print_stacktrace=1"), std::string::npos);
    EXPECT_NE(environmentValue("ASAN_OPTIONS").find("strict_string_checks=1"), std::string::npos);
}

}  // namespace
