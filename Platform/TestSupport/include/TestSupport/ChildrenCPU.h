// The CPU time of this program and of the processes it started (the kit's renderers): those ended and
// waited for, as the kernel counts them with this program's children, and those still running, as
// their CPU clocks tell. For tests and benchmarks that hold work done in a renderer to its budget.
//   const auto before = TestSupport::cpuWithChildren();
//   draw();
//   EXPECT_LT(TestSupport::cpuWithChildren().childrenSeconds - before.childrenSeconds, 0.4);
#pragma once

namespace TestSupport {

struct ProgramCPU {
    double programSeconds = 0;   // this program's threads
    double childrenSeconds = 0;  // its children's, ended and running
    double totalSeconds() const { return programSeconds + childrenSeconds; }
};

// Returns the CPU time so far (its children listed anew at each call).
ProgramCPU cpuWithChildren();

}  // namespace TestSupport
