// What the renderer programs may do once they have set themselves up (SvgSetUp.h for the vector
// renderer's fonts and picture loaders): read the folders they name (the font files and
// fontconfig's caches), their standard input and output, and memory; nothing else of the system.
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

// Sets the allocator up to do no more for a document than a new renderer would: one arena for all
// threads (each thread's own would reserve 64 MiB of address space), a heap that keeps what is freed.
void setUpAllocator();

// What a renderer program does with files and descriptors once its rights are gone.
enum class SandboxAccess {
    readsFiles,           // opens files for reading (the vector renderer: fonts, pictures)
    receivesDescriptors,  // opens no file at all, and receives descriptors on its standard input
                          // (the animation renderer: the memory it draws frames into)
};

// Takes the process's rights away for good: where the kernel has Landlock, reading is allowed only
// beneath `readableFolders` and nothing may be written anywhere, nor a TCP port reached; a seccomp
// filter then refuses opening a file for writing, making a socket, starting a program or a process
// (threads are allowed, in the process's own namespaces), mapping new code, signalling another
// process (nor giving a descriptor an owner to signal) and every system call not listed, and ends
// the process at a system call of another architecture. With `SandboxAccess::receivesDescriptors`
// the filter refuses opening any file, whatever the kernel, and the process may receive descriptors
// on its standard input (memory the program that started it shares with it, which it may map, but
// not as code). False when the filter could not be installed on a kernel that has seccomp, or
// Landlock could not restrict the process on a kernel that has it, which needs the threads the
// set-up started to have ended within `threadsEndWithin`: the caller must then not go on.
bool enterSandbox(const std::vector<std::string>& readableFolders,
                  std::chrono::milliseconds threadsEndWithin = std::chrono::seconds(1),
                  SandboxAccess access = SandboxAccess::readsFiles);

}  // namespace VectorRenderer
