// StandardDescriptors: makes sure a program's standard input, output and error are open.
//
// A program started with descriptor 0, 1 or 2 closed would hand that number to the next file or
// socket it opens, and what it prints would then land in that file or socket. Call
// `ensureStandardDescriptorsOpen()` first thing in `main`: each closed one of the three is opened on
// "/dev/null" (read-only for input, write-only for the others). Not thread-safe: call it before any
// thread starts.
//
//   int main(int argc, char** argv) { Foundation::ensureStandardDescriptorsOpen(); ... }
#pragma once

namespace Foundation {

// Opens each closed standard descriptor on "/dev/null"; returns false when one could not be opened.
bool ensureStandardDescriptorsOpen();

}  // namespace Foundation
