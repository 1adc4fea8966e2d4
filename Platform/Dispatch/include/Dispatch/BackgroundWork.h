#pragma once
// The end of a program's background work, before its process ends. As `main` returns (or `exit` runs)
// the static objects are destroyed and the libraries' exit handlers run; a thread of the program's
// still working then (a transfer amid a TLS handshake) may use what is gone already. A part that runs
// such threads registers how to end them; a program's `main` calls `endBackgroundWork` once its
// answer is written, before it returns. Thread-safe.
//
// A program whose caller gave it a time limit (a host's `--time-limit`) also says when its background
// work is cut off (`BackgroundWorkDeadline`): by then its process ends, whatever still runs. Work that
// would complete something with a peer that the program could learn of only after that (the end of an
// upload, which the peer could then take whole while the program keeps what it sent) holds it back.
//
//     Dispatch::atBackgroundWorkEnd([] { stopAndJoinMyThreads(); });
//     …
//     Dispatch::endBackgroundWork();  // in main, last

#include <functional>

#include "Dispatch/Scheduler.h"

namespace Dispatch {

// Registers `end`, which ends a part's threads and returns once none of them runs: it runs in
// `endBackgroundWork`, or at once when that has run already.
void atBackgroundWorkEnd(std::function<void()> end);

// Runs every end registered so far, the latest first, each once; the process runs no background work
// of the parts that registered them from then on. Later calls do nothing.
void endBackgroundWork();

// Returns the instant on `MonotonicClock` by which the program's background work is cut off, or
// `Instant::max()` when the program set none.
Instant backgroundWorkDeadline() noexcept;

// Sets `backgroundWorkDeadline` to `deadline` for its lifetime, and puts the one before back at its
// end. Made and destroyed on one thread, innermost first.
class BackgroundWorkDeadline {
public:
    explicit BackgroundWorkDeadline(Instant deadline) noexcept;
    ~BackgroundWorkDeadline();
    BackgroundWorkDeadline(const BackgroundWorkDeadline&) = delete;
    BackgroundWorkDeadline& operator=(const BackgroundWorkDeadline&) = delete;

private:
    Instant replaced_;
};

}  // namespace Dispatch
