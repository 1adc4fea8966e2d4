// What the vector renderer program may do once it has set itself up: read the font files and
// fontconfig's caches, its standard input and output, and memory; nothing else of the system.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace VectorRenderer {

// Limits the process before anything from outside is read: no core file, no file written (a write
// past size 0 fails rather than stopping the process), at most 64 descriptors, `cpuSeconds` of CPU
// time over its whole life (the program that started it may lower the soft limit for a document,
// never raise it) and `addressSpaceBytes` of address space, each within the hard limit the process
// was started with (which it cannot raise); never more rights through a program it could start (no
// new privileges), and not to be traced or read by other processes of the user. False when a limit
// cannot be set.
bool limitProcess(long long addressSpaceBytes, int cpuSeconds);

// What of the system drawing a document needs.
struct DrawingNeeds {
    bool fonts = true;     // it may draw text
    bool pictures = true;  // it may embed pictures (as data)
};

// Sets the allocator up to do no more for a document than a new renderer would (one arena, a heap
// that keeps what is freed), and loads what drawing needs from the system while the process may
// still read it: for fonts,
// fontconfig's configuration and caches and the font map librsvg draws text with; for pictures, the
// picture loaders that are modules of their own: GIF, WebP and SVG (a document a document embeds),
// PNG and JPEG being built into gdk-pixbuf; pictures of other formats are not drawn. Returns the
// folders the fonts and fontconfig's caches lie in (as named and as they really are), which the
// process may go on reading.
std::vector<std::string> setUp(const DrawingNeeds& needs = {});

// Takes the process's rights away for good: where the kernel has Landlock, reading is allowed only
// beneath `readableFolders` and nothing may be written anywhere, nor a TCP port reached; a seccomp
// filter then refuses opening a file for writing, making a socket, starting a program or a process
// (threads are allowed, in the process's own namespaces), mapping new code, signalling another
// process (nor giving a descriptor an owner to signal) and every system call not listed, and ends
// the process at a system call of another architecture. False when the filter could not be
// installed on a kernel that has seccomp, or Landlock could not restrict the process on a kernel
// that has it, which needs the threads the set-up started to have ended within `threadsEndWithin`:
// the caller must then not go on.
bool enterSandbox(const std::vector<std::string>& readableFolders,
                  std::chrono::milliseconds threadsEndWithin = std::chrono::seconds(1));

}  // namespace VectorRenderer
