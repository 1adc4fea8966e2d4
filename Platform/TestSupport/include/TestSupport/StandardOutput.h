// Standard output that cannot be written, for death tests of our programs' mains: the statement of
// an EXPECT_EXIT runs in a child process, which points its standard output at a pipe whose reading
// end is closed (what `program | true` leaves a program once `true` has ended) and exits with what
// the program's main returned.
//   EXPECT_EXIT(TestSupport::exitWithOutputIntoAPipeNobodyReads([&] { return catalogueMain(argc, argv); }),
//               ::testing::ExitedWithCode(1), "cannot write to standard output");
#pragma once

#include <functional>

namespace TestSupport {

// Points standard output at a pipe nobody reads, runs `main` and ends the process with its result
// (without running exit handlers: the program has said what it had to say); 3 when no pipe can be made.
[[noreturn]] void exitWithOutputIntoAPipeNobodyReads(const std::function<int()>& main);

}  // namespace TestSupport
