#pragma once
// The end of a program's background work, before its process ends. As `main` returns (or `exit` runs)
// the static objects are destroyed and the libraries' exit handlers run; a thread of the program's
// still working then (a transfer amid a TLS handshake) may use what is gone already. A part that runs
// such threads registers how to end them; a program's `main` calls `endBackgroundWork` once its
// answer is written, before it returns. Thread-safe.
//
//     Dispatch::atBackgroundWorkEnd([] { stopAndJoinMyThreads(); });
//     …
//     Dispatch::endBackgroundWork();  // in main, last

#include <functional>

namespace Dispatch {

// Registers `end`, which ends a part's threads and returns once none of them runs: it runs in
// `endBackgroundWork`, or at once when that has run already.
void atBackgroundWorkEnd(std::function<void()> end);

// Runs every end registered so far, the latest first, each once; the process runs no background work
// of the parts that registered them from then on. Later calls do nothing.
void endBackgroundWork();

}  // namespace Dispatch
