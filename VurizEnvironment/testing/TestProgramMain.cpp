// The main of the test program of every module that links the build environment (vuriz_module links
// it in place of GoogleTest's own main). A test program states what it is, as every program supplies
// its build flags at the top of its main: code under test that reads the flags then reads them all
// false, unless a test registers its own (Testing/ScopedMainAppValues.hpp).
#include <gtest/gtest.h>

#include "TestRun.hpp"

int main(int argc, char** argv) {
    VurizEnvironment::registerTestRun();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
