// StandardDescriptors: makes a program's standard input, output and error safe to use, its failed
// writes reported rather than fatal, and how its children end its own to see.
//
// A program started with descriptor 0, 1 or 2 closed would hand that number to the next file or
// socket it opens, and what it prints would then land in that file or socket. Call
// `ensureStandardDescriptorsOpen()` first thing in `main`: each closed one of the three is opened,
// input on "/dev/null" (nothing to read) and output on "/dev/full", where every write fails, so an
// answer that cannot reach anyone is reported as such instead of vanishing, and error on
// "/dev/null" (messages nobody asked to see are dropped). Not thread-safe: call it before any thread
// starts.
//
// `ignoreWriteSignals()` turns the two signals a write can raise into the errors the write returns:
// a reader that went away (SIGPIPE, EPIPE) and a file past the process's size limit (SIGXFSZ,
// EFBIG). Their default action ends the program before it can report anything or clean up.
//
// `resetChildSignal()` sets SIGCHLD back to its default action. A program inherits an ignored SIGCHLD
// from a parent that ignored it (some daemons do, to have the kernel reap their children), and under
// it the kernel takes each child's end unseen: `waitpid` then fails, and how a child ended (a look-up
// or a drawing done in a process of its own) cannot be told.
//
//   int main(int argc, char** argv) { Foundation::ensureStandardDescriptorsOpen(); ... }
#pragma once

namespace Foundation {

// Opens each closed standard descriptor (see above); returns false when one could not be opened.
bool ensureStandardDescriptorsOpen();

// Ignores SIGPIPE and SIGXFSZ for the whole process (and the programs it starts), so a write that
// meets either fails with EPIPE or EFBIG. Call it before any thread starts.
void ignoreWriteSignals();

// Sets SIGCHLD back to its default action (see above), so that `waitpid` sees how each child ended.
// Call it before any thread starts.
void resetChildSignal();

}  // namespace Foundation
