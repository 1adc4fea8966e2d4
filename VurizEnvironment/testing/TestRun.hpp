// The switch a test program throws at the top of its main to say what it is (TestProgramMain.cpp does
// it for every module's test program). Only the test programs' main includes this header: a product
// program supplies its build flags through a provider (VurizMainAppValues.hpp) and never turns them off.
//
//   VurizEnvironment::registerTestRun();
#pragma once

namespace VurizEnvironment {

// Registers the program as a test program: without a provider, its flags are then all false (as in
// a design preview) instead of stopping the process, and each test that needs other flags registers
// them itself (Testing/ScopedMainAppValues.hpp). Thread-safe.
void registerTestRun();

}  // namespace VurizEnvironment
